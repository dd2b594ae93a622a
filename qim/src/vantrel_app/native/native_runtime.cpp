/*
 * Runs posted work, spawned futures and timers on one io_context served by a fixed set of detached
 * threads. The first call to native_runtime builds the context, then starts the threads; later
 * calls return the same instance. Each thread marks itself with its Impl, which is how
 * on_worker_thread recognises it.
 */
#include "vantrel_app/native/native_runtime.h"

#include <pthread.h>

#include <exception>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "base/fatal.h"
#include "vantrel_app/native/runtime_io.h"

namespace qim::vantrel_app::native {

namespace asio = boost::asio;

namespace {
// Linux limits thread names to 15 bytes.
constexpr const char* kWorkerName = "qim-runtime-wkr";
thread_local const NativeRuntime::Impl* t_worker_of = nullptr;
}  // namespace

struct NativeRuntime::Impl {
  asio::io_context io;
  // Without this guard run() would return as soon as the queue was empty, ending the workers. It
  // must stay declared after io, which it is built from.
  asio::executor_work_guard<asio::io_context::executor_type> keep_running = asio::make_work_guard(io);
  std::size_t workers = 0;
};

NativeRuntime::NativeRuntime(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
NativeRuntime::~NativeRuntime() = default;

void NativeRuntime::post(std::function<void()> work) { asio::post(m_impl->io, std::move(work)); }

void NativeRuntime::spawn(Future<void> future) {
  auto shared = std::make_shared<Future<void>>(std::move(future));
  // std::function needs a copyable callable, so the future is held through a shared_ptr. Starting
  // it moves it out, so this runs once only.
  post([shared] { std::move(*shared).start([] {}); });
}

Future<void> NativeRuntime::sleep(std::chrono::nanoseconds duration) {
  Impl* impl = m_impl.get();
  return Future<void>([impl, duration](std::function<void()> done) {
    // Built when the future starts, so the delay counts from then. The handler holds the timer
    // because destroying it would cancel the wait.
    auto timer = std::make_shared<asio::steady_timer>(impl->io, duration);
    timer->async_wait([timer, done = std::move(done)](const boost::system::error_code&) { done(); });
  });
}

bool NativeRuntime::on_worker_thread() const { return t_worker_of == m_impl.get(); }

std::size_t NativeRuntime::worker_count() const { return m_impl->workers; }

asio::io_context& runtime_io(NativeRuntime& runtime) { return runtime.impl().io; }

std::shared_ptr<NativeRuntime> native_runtime() {
  // Deliberately leaked: worker threads may still run while static
  // destructors do at exit, so the runtime must outlive them.
  static std::shared_ptr<NativeRuntime>* slot = [] {
    try {
      auto impl = std::make_unique<NativeRuntime::Impl>();
      // hardware_concurrency may return 0 when unknown: 0 or 1 gives 2 workers, 8 gives 8.
      impl->workers = std::max(2u, std::thread::hardware_concurrency());
      auto* raw = impl.get();
      auto runtime = std::make_shared<NativeRuntime>(std::move(impl));
      for (std::size_t i = 0; i < raw->workers; ++i) {
        std::thread([raw] {
          ::pthread_setname_np(::pthread_self(), kWorkerName);
          t_worker_of = raw;
          // An exception escaping posted work leaves run() and terminates the process.
          raw->io.run();
        }).detach();
      }
      return new std::shared_ptr<NativeRuntime>(std::move(runtime));
    } catch (const std::exception&) {
      fatal("QIM native runtime should initialize");
    }
  }();
  return *slot;
}

}  // namespace qim::vantrel_app::native
