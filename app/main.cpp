// Program entry of tavik.cal.
//
// The application's own host (pages, shell, services) is wired in here as it
// lands; until then the window opens with the application's background and
// no views, drawn by the GPU renderer, so start-up, pacing, rendering and
// shutdown run for real.

#include <memory>

#include "vantrel_app/runtime/program_entry.h"
#include "vantrel_app/runtime/run_desktop.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_overlay/window/window_overlays.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"

namespace {

using namespace qim::vantrel_app::runtime;

class ShellHost : public Host {
 public:
  explicit ShellHost(WindowFrameMode mode) : m_mode(mode) {}
  std::string window_title() override { return "tavik.cal"; }
  std::optional<std::pair<double, double>> initial_window_size() override { return std::pair{1024.0, 1200.0}; }
  WindowFrameMode window_frame_mode() override { return m_mode; }
  bool needs_frame() override { return false; }
  void build_views(qim::vantrel_controller::VantrelController&, OverlayHandle*) override {}
  HostFrameOutput frame(qim::vantrel_controller::VantrelController&, OverlayHandle*, const HostFrameInput&) override {
    return {};
  }
  bool is_animating() override { return false; }
  std::optional<Instant> next_deadline() override { return std::nullopt; }
  bool sync_widgets(qim::vantrel_controller::VantrelController&, OverlayHandle*, const HostFrameInput&) override {
    return false;
  }
  qim::vantrel_controller::ScrollOutcome route_input(qim::vantrel_controller::VantrelController&, float,
                                                     std::optional<WindowPoint>) override {
    return {};
  }

 private:
  WindowFrameMode m_mode;
};

// The dark shell background, linear RGB.
constexpr std::array<float, 3> kBackground{0.011f, 0.012f, 0.016f};

}  // namespace

int main() {
  return program_entry([](WindowFrameMode mode) {
    DesktopApp app;
    app.make_host = [](WindowFrameMode m) { return std::make_unique<ShellHost>(m); };
    app.services.create_overlays = [] {
      return std::make_unique<qim::vantrel_overlay::window::WindowOverlays>(
          qim::vantrel_overlay::runtime::overlay_runtime_new());
    };
    app.services.renderer = qim::vantrel_renderer::gpu_renderer_services({[] { return kBackground; }});
    return run_desktop_app(mode, std::move(app));
  });
}
