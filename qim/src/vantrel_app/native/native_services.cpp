/*
 * Routes work to one of two places: callbacks and futures for the UI go to the UI callback queue,
 * while spawned tasks and timers go to the shared runtime.
 */
#include "vantrel_app/native/native_services.h"

#include "vantrel_app/native/native_runtime.h"
#include "vantrel_app/native/ui_callback_queue.h"

namespace qim::vantrel_app::native {
namespace {

class RuntimeNativeServices final : public NativeServices {
 public:
  explicit RuntimeNativeServices(std::shared_ptr<NativeRuntime> runtime) : m_runtime(std::move(runtime)) {}

  void post(std::function<void()> callback) override { post_ui_callback(std::move(callback)); }

  void post_future(Future<void> future) override {
    // Shared so that the callback is copyable, as std::function requires; the future is moved out
    // when it runs.
    auto shared = std::make_shared<Future<void>>(std::move(future));
    post_ui_callback([shared] { run_here(std::move(*shared)); });
  }

  void spawn(Future<void> future) override { m_runtime->spawn(std::move(future)); }

  Future<void> sleep(std::chrono::nanoseconds duration) override { return m_runtime->sleep(duration); }

 private:
  // Futures from sleep hold a plain pointer into the runtime, so it must still exist when they
  // start.
  std::shared_ptr<NativeRuntime> m_runtime;
};

}  // namespace

std::shared_ptr<NativeServices> make_native_services(std::shared_ptr<NativeRuntime> runtime) {
  return std::make_shared<RuntimeNativeServices>(std::move(runtime));
}

}  // namespace qim::vantrel_app::native
