#pragma once
// The task dispatcher the application reaches through RuntimeServices: work
// for the UI thread, background tasks on the native runtime, and timers.

#include <chrono>
#include <functional>
#include <memory>

#include "vantrel_app/native/future.h"

namespace qim::vantrel_app::native {

class NativeRuntime;

class NativeServices {
 public:
  virtual ~NativeServices() = default;

  /// Any thread: runs `callback` once on the UI thread at the next drain and
  /// raises frame demand. Everything that touches widgets goes through here.
  virtual void post(std::function<void()> callback) = 0;
  /// Any thread: runs `future` to completion on the UI thread, which does
  /// nothing else until it completes. For short UI work only; a network call
  /// belongs in `spawn`.
  virtual void post_future(Future<void> future) = 0;
  /// Any thread: starts `future` on the native runtime and returns at once;
  /// nothing observes its end, so a task reports back itself (a `post`).
  virtual void spawn(Future<void> future) = 0;
  /// Completes once, `duration` after it is started.
  virtual Future<void> sleep(std::chrono::nanoseconds duration) = 0;
};

std::shared_ptr<NativeServices> make_native_services(std::shared_ptr<NativeRuntime> runtime);

}  // namespace qim::vantrel_app::native
