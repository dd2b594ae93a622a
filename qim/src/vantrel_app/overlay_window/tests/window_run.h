#pragma once
// Runs a scripted host in a real window with the GPU renderer and the window
// overlays, on an Xvfb display of the run's own, closing it after 60 s at
// the latest. The host's frame() looks at the window from outside and sends
// it input with xdotool.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/tests/own_display_run.h"
#include "vantrel_app/tests/window_run_support.h"
#include "vantrel_app/overlay_window/window_overlays.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"

namespace qim::vantrel_overlay::window::testing {

namespace app = vantrel_app::runtime;

/// A 640 × 480 frameless window that asks for a frame after every frame.
class ScriptedHost : public vantrel_app::testing::PlainHost {
 public:
  explicit ScriptedHost(std::string title) : PlainHost(title), m_title(std::move(title)) {}
  std::optional<std::pair<double, double>> initial_window_size() override { return std::pair{640.0, 480.0}; }
  bool needs_frame() override { return true; }
  bool is_animating() override { return true; }

  /// The X window id, empty until the window is on screen; looked up once.
  const std::string& find_window() {
    if (m_window.empty()) m_window = vantrel_app::testing::visible_window(m_title);
    return m_window;
  }
  static void close_window() { vantrel_app::runtime_post_window_command({.kind = vantrel_app::WindowCommandKind::Close}); }

 private:
  std::string m_title;
  std::string m_window;
};

/// The exit status of the run, or none when no display of its own could be started.
inline std::optional<int> run_window(const std::function<std::unique_ptr<app::AppHost>()>& make_host) {
  return vantrel_app::testing::run_on_own_display(
             [&](app::DesktopApp& desktop) {
               desktop.make_host = [&](app::WindowFrameMode) { return make_host(); };
               desktop.services.renderer =
                   vantrel_renderer::gpu_renderer_services({[] { return std::array<float, 3>{0, 0, 0}; }});
               desktop.services.create_overlays = [] {
                 return std::make_unique<WindowOverlays>(runtime::overlay_runtime_new());
               };
             },
             std::chrono::seconds(60))
      .status;
}

}  // namespace qim::vantrel_overlay::window::testing
