#pragma once
// The one multi-thread async runtime on which every background task, HTTP
// request and realtime connection of the application runs. Created on first
// use and never shut down: the process-wide slot keeps it alive.

#include <chrono>
#include <functional>
#include <memory>

#include "vantrel_app/native/future.h"

namespace qim::vantrel_app::native {

class NativeRuntime {
 public:
  struct Impl;
  explicit NativeRuntime(std::unique_ptr<Impl> impl);
  ~NativeRuntime();
  NativeRuntime(const NativeRuntime&) = delete;
  NativeRuntime& operator=(const NativeRuntime&) = delete;

  /// Runs `work` on a worker thread; callable from any thread.
  void post(std::function<void()> work);
  /// Starts `future` on a worker thread and forgets it.
  void spawn(Future<void> future);
  /// Completes once, `duration` after it is started.
  Future<void> sleep(std::chrono::nanoseconds duration);
  /// True on one of this runtime's worker threads.
  bool on_worker_thread() const;
  std::size_t worker_count() const;

  Impl& impl() { return *m_impl; }

 private:
  std::unique_ptr<Impl> m_impl;
};

/// The process's runtime, created on the first call; a failure to start it
/// stops the process with "QIM native runtime should initialize".
std::shared_ptr<NativeRuntime> native_runtime();

}  // namespace qim::vantrel_app::native
