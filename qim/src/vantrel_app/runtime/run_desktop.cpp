#include "vantrel_app/runtime/run_desktop.h"

#include "platform/event_loop.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/frame_clock/frame_scheduler.h"
#include "vantrel_app/icon_prewarm/icon_prewarm.h"
#include "vantrel_app/native/runtime_services.h"
#include "vantrel_app/native/ui_callback_queue.h"

namespace qim::vantrel_app::runtime {

Result<void> run_desktop_app(WindowFrameMode mode, DesktopApp app) {
  auto loop = platform::create_sdl_event_loop();
  if (!loop) return tl::unexpected(loop.error());

  frame_clock_start();
  runtime_event_proxy_install((*loop)->create_proxy());
  // No message hook is installed: this platform has no modal move-and-resize
  // loop that would need the application's frames kept coming.

  ApplicationServices services = std::move(app.services);
  if (!services.activate_frame_clock) services.activate_frame_clock = frame_scheduler_activate;
  if (!services.tick_sequence) services.tick_sequence = frame_clock_tick_sequence;
  if (!services.take_tick) services.take_tick = frame_clock_take_tick;
  if (!services.prewarm_wake) services.prewarm_wake = prewarm_worker_wake;
  if (!services.clipboard_text) services.clipboard_text = platform::system_clipboard_text;
  if (!services.drain_ui_callbacks) services.drain_ui_callbacks = [] { native::drain_ui_callbacks(); };
  if (!services.post_ui_callback)
    services.post_ui_callback = [](std::function<void()> callback) { native::post_ui_callback(std::move(callback)); };

  Result<void> outcome;
  {
    // Made before the host: the host starts threads that open libraries,
    // and the runtime's worker threads, made meanwhile, would each wait for
    // the dynamic loader until those were open.
    std::shared_ptr<native::RuntimeServices> runtime_services = native::make_runtime_services();
    std::unique_ptr<AppHost> host = app.make_host(mode);
    // The host keeps the only reference; the run function keeps none.
    host->attach_services(std::move(runtime_services));
    HostDrivenApplication handler(std::move(host), std::move(services));
    outcome = (*loop)->run(handler);
  }  // the window and its render worker go before the windowing layer does

  // Icons left to prepare are not needed any more; the one being prepared
  // must be done before the program's statics (the icons among them) go.
  prewarm_worker_stop();
  frame_scheduler_activate(false);
  set_window_drag_pending(false);
  runtime_event_proxy_clear();
  return outcome;
}

}  // namespace qim::vantrel_app::runtime
