#include "host/run_app.h"

#include <thread>

#include "analytics/analytics_upload.h"
#include "analytics/ledger_store.h"
#include "app_icons/app_icons.h"
#include "core/kdCore/native_auth/operations/identity_token.h"
#include "core/kdCore/product_events.h"
#include "core/kdCore/realtime/realtime_connection.h"
#include "core/kdCore/transport_context.h"
#include "core/kdSockets/replies.h"
#include "core/kdCore/request/kd_request.h"
#include "core/kdSockets/program_quit.h"
#include "core/kdSockets/runtime_services.h"
#include "host/first_frames_file.h"
#include "host/frame_count_file.h"
#include "host/host.h"
#include "host/import_command.h"
#include "host/shown_text_file.h"
#include "host/start_up_warm_up.h"
#include "host/window_icon.h"
#include "pages/colour_picker/colour_picker_dialog.h"
#include "languages/response_codes.h"
#include "languages/ui_text.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/native/network_service.h"
#include "vantrel_app/runtime/run_desktop.h"
#include "vantrel_icon/icon_prewarm.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_app/overlay_window/window_overlays.h"
#include "vantrel_theme/theme.h"
#include "widget_adapters/input_button_text_table.h"
#include "widget_adapters/options_list_dialog.h"

namespace qim_app_shared::host {

namespace rt = qim::vantrel_app::runtime;
namespace ks = core::kd_sockets;

namespace {

void queue_icon_prewarm() {
  for (const char* name : kPrewarmedIcons) {
    if (const auto* icon = app_icons::app_icon(name)) qim::vantrel_icon::icon_prewarm_enqueue(*icon);
  }
}

// What the transport needs from the application before the first call.
void install_transport_hooks() {
  ks::set_frame_request_hook([] { qim::vantrel_app::runtime_request_frame(); });
  ks::set_response_texts({
      .current_language = [] { return languages::frame_language(); },
      .message = [](std::string_view code, languages::Language language) -> std::optional<std::string> {
        if (auto text = languages::response_code_message(code, language)) return std::string(*text);
        return std::nullopt;
      },
      .default_message = [](languages::Language language) {
        return std::string(languages::response_code_generic_failure(language));
      },
  });
  core::kd_core::native_auth::install_zun_credential_fetch();
  core::kd_core::set_realtime_connector(core::kd_core::realtime_connect);
  ks::apply_request_tracing();
}

}  // namespace

qim::Result<void> run_desktop_app(rt::WindowFrameMode mode,
                                  std::shared_ptr<qim::vantrel_app::renderer_port::RendererServices> renderer,
                                  MakeHost make_host, std::vector<std::string> arguments) {
  // First: the GPU device's preparation is set up; it loads the driver and
  // makes the programs once the first frame, drawn on the CPU, is on the
  // screen (or as soon as the window exists where the CPU cannot draw it).
  if (renderer) renderer->warm_up();
  const std::jthread warm_up = start_up_warm_up();
  queue_icon_prewarm();
  if (auto registered = app_icons::register_app_icons(); !registered) {
    return registered;
  }
  // The window icon's drawing takes a while: it is drawn beside the host's
  // and the window's making and the first page's building, and the window
  // takes it before it is first shown. It starts once the
  // event loop exists, not before: opening the drawing libraries holds the
  // dynamic loader, which the GPU driver loading beside it for the first
  // frame and the windowing library need first.
  std::thread window_icon_drawing;
  install_transport_hooks();
  // The service clients report account and calendar milestones; the
  // analytics ledger records them.
  core::kd_core::set_product_event_recorder(analytics::ledger_event_recorder());
  // What is recorded before the first frame is on screen is sent after it
  // (the host releases the uploads): the first upload opens the network
  // library, which holds the dynamic loader while the first frame's GPU
  // context is made.
  analytics::hold_analytics_uploads();
  // The services' requests likewise wait for that frame (at most two
  // seconds): a stored session's month comes from the device's copy, and
  // the answers, read and handled meanwhile, would slow the frame that shows it.
  qim::vantrel_app::native::hold_requests(std::chrono::seconds(2));
  widget_adapters::install_input_button_texts();
  pages::colour_field::set_colour_dialog_account(pages::colour_picker::colour_field_account());
  widget_adapters::install_options_list_dialog();

  count_frames_when_asked(renderer, make_host);
  write_shown_texts_when_asked(renderer);
  record_first_frames_when_asked(renderer);
  rt::DesktopApp app;
  if (!make_host) make_host = [](rt::WindowFrameMode m) { return std::make_unique<Host>(m); };
  app.make_host = [make_host, file = calendar_file_argument(arguments),
                   &window_icon_drawing](rt::WindowFrameMode m) -> std::unique_ptr<rt::AppHost> {
    if (!window_icon_drawing.joinable()) window_icon_drawing = std::thread([] { window_icon(); });
    auto host = make_host(m);
    if (host && file) {
      std::error_code failed;
      const auto absolute = std::filesystem::absolute(*file, failed);
      host->open_calendar_file(failed ? *file : absolute);
    }
    return host;
  };
  app.services.renderer = std::move(renderer);
  app.services.create_overlays = [] {
    return std::make_unique<qim::vantrel_overlay::window::WindowOverlays>(
        qim::vantrel_overlay::runtime::overlay_runtime_new());
  };
  app.services.apply_theme = [](const std::shared_ptr<const qim::vantrel_theme::Theme>& theme, bool dark) {
    if (theme) qim::vantrel_theme::set_theme(*theme, dark);
  };
  auto result = rt::run_desktop_app(mode, std::move(app));
  if (window_icon_drawing.joinable()) window_icon_drawing.join();
  // Background tasks (an analytics upload, a save) finish before the
  // process's statics and library clean-ups are torn down under them; the
  // realtime connection's task would otherwise run until the process dies.
  // A retry waiting for the services to answer again (an offline session's
  // restore) stops waiting rather than holding the quit for its pause.
  core::kd_sockets::begin_program_quit();
  core::kd_core::realtime_shut_down();
  core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(2));
  return result;
}

}  // namespace qim_app_shared::host
