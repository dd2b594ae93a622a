#pragma once
// Several blocking requests sent at once from one task: each runs on its own
// worker as a Future, and the join completes with every value, or with the
// first failure as soon as it arrives. Requests still running then go on
// under their transport time-out; what they bring is dropped.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>

#include "base/error.h"
#include "core/kdSockets/runtime_services.h"
#include "vantrel_app/native/future.h"

namespace qim_app_shared::pages::contacts {

namespace native = qim::vantrel_app::native;

/// `job` run on a spawned worker when the future starts.
template <class T>
native::Future<qim::Result<T>> on_worker(std::function<qim::Result<T>()> job) {
  return native::Future<qim::Result<T>>([job = std::move(job)](std::function<void(qim::Result<T>)> done) mutable {
    core::kd_sockets::spawn_task([job = std::move(job), done = std::move(done)]() mutable { done(job()); });
  });
}

/// Starts every future at once; all values in order, or the first failure.
template <class... T>
native::Future<qim::Result<std::tuple<T...>>> join_results(native::Future<qim::Result<T>>... futures) {
  using Joined = qim::Result<std::tuple<T...>>;
  struct State {
    std::mutex mutex;
    std::tuple<std::optional<T>...> values;
    std::size_t remaining = sizeof...(T);
    bool finished = false;
    std::function<void(Joined)> done;
  };
  auto pending = std::make_shared<std::tuple<native::Future<qim::Result<T>>...>>(std::move(futures)...);
  return native::Future<Joined>([pending](std::function<void(Joined)> done) {
    auto state = std::make_shared<State>();
    state->done = std::move(done);
    auto start_one = [&state]<std::size_t I>(std::integral_constant<std::size_t, I>, auto future) {
      std::move(future).start([state](auto result) {
        std::function<void(Joined)> finish;
        std::optional<Joined> out;
        {
          std::lock_guard lock(state->mutex);
          if (state->finished) return;
          if (!result) {
            state->finished = true;
            out.emplace(tl::unexpected(result.error()));
          } else {
            std::get<I>(state->values).emplace(std::move(*result));
            if (--state->remaining == 0) {
              state->finished = true;
              out.emplace(std::apply([](auto&... v) { return std::tuple<T...>(std::move(*v)...); }, state->values));
            }
          }
          if (out) finish = std::move(state->done);
        }
        if (finish) finish(std::move(*out));
      });
    };
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (start_one(std::integral_constant<std::size_t, I>{}, std::move(std::get<I>(*pending))), ...);
    }(std::index_sequence_for<T...>{});
  });
}

/// The blocking jobs sent together from a task's thread.
template <class... T>
qim::Result<std::tuple<T...>> run_together(std::function<qim::Result<T>()>... jobs) {
  return native::block_on(join_results<T...>(on_worker<T>(std::move(jobs))...));
}

}  // namespace qim_app_shared::pages::contacts
