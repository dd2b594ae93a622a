#pragma once
// Runs a list of blocking calls with at most `limit` of them open at once,
// collecting their values in the order the calls finish. The first failure
// (here or in a sibling group sharing `stop`) keeps further calls from
// starting; calls already open finish before `run` returns, so nothing
// outlives its caller.

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "base/error.h"

namespace qim_app_shared::external_calendars {

/// The first failure of any group of one run.
class FirstFailure {
 public:
  void record(qim::Error error) {
    std::lock_guard lock(m_mutex);
    if (!m_error) m_error = std::move(error);
    m_stop.store(true);
  }
  bool stopped() const { return m_stop.load(); }
  std::optional<qim::Error> error() const {
    std::lock_guard lock(m_mutex);
    return m_error;
  }

 private:
  mutable std::mutex m_mutex;
  std::optional<qim::Error> m_error;
  std::atomic<bool> m_stop{false};
};

template <class T>
std::vector<T> run_bounded_calls(const std::vector<std::function<qim::Result<T>()>>& calls, std::size_t limit,
                                 FirstFailure& failure) {
  std::vector<T> finished;
  std::mutex finished_mutex;
  std::atomic<std::size_t> next{0};
  const auto worker = [&] {
    while (!failure.stopped()) {
      const std::size_t index = next.fetch_add(1);
      if (index >= calls.size()) return;
      auto value = calls[index]();
      if (!value) {
        failure.record(std::move(value.error()));
        return;
      }
      std::lock_guard lock(finished_mutex);
      finished.push_back(std::move(*value));
    }
  };
  std::vector<std::jthread> workers;
  for (std::size_t i = 0; i < std::min(limit, calls.size()); ++i) workers.emplace_back(worker);
  workers.clear();  // joins
  return finished;
}

}  // namespace qim_app_shared::external_calendars
