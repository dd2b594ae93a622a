#pragma once
// What the editor's real-window checks share: a host that asks for frames
// without pause, finds its own window by title and paces its looks at the
// screen, and the run of such a host on a display of the test's own.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/runtime/run_desktop.h"
#include "vantrel_app/tests/own_display_run.h"
#include "vantrel_app/tests/window_run_support.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"

namespace qim::vantrel_widgets::vantrel_editor {

class EditorWindowHost : public vantrel_app::testing::PlainHost {
 public:
  EditorWindowHost(std::string title, int width, int height)
      : PlainHost(title), m_title(std::move(title)), m_size(width, height) {}
  bool needs_frame() override { return true; }
  bool is_animating() override { return true; }
  std::optional<std::pair<double, double>> initial_window_size() override { return m_size; }

 protected:
  /// Whether this frame may look at the screen: once the window is found, every 250 ms, and only every
  /// `every`-th time so that a change has reached the screen under the software renderer.
  bool time_to_look(int every) {
    vantrel_app::runtime_request_frame();
    if (m_window.empty()) m_window = vantrel_app::testing::visible_window(m_title);
    if (m_window.empty()) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now < m_next_look) return false;
    m_next_look = now + std::chrono::milliseconds(250);
    if (++m_looks < every) return false;
    m_looks = 0;
    return true;
  }
  static void close_window() { vantrel_app::runtime_post_window_command({.kind = vantrel_app::WindowCommandKind::Close}); }

  std::string m_window;

 private:
  std::string m_title;
  std::pair<double, double> m_size;
  std::chrono::steady_clock::time_point m_next_look{};
  int m_looks = 0;
};

/// Runs the host that `make` builds on a display of the test's own, with the real renderer.
inline vantrel_app::testing::OwnDisplayRun run_editor_window(
    const std::function<std::unique_ptr<vantrel_app::runtime::AppHost>()>& make) {
  return vantrel_app::testing::run_on_own_display(
      [&](vantrel_app::runtime::DesktopApp& desktop) {
        desktop.make_host = [&](vantrel_app::runtime::WindowFrameMode) { return make(); };
        desktop.services.renderer =
            vantrel_renderer::gpu_renderer_services({[] { return std::array<float, 3>{0, 0, 0}; }});
      },
      std::chrono::seconds(90));
}

}  // namespace qim::vantrel_widgets::vantrel_editor
