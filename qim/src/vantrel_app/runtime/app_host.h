#pragma once
// The application as the runtime drives it. The framework never includes the
// application: the application implements AppHost and hands it to the run
// function. Every operation is called on the UI thread.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "vantrel_app/runtime/overlay_port.h"
#include "vantrel_app/runtime/startup_switches.h"

namespace qim::vantrel_controller {
class VantrelController;
struct ScrollOutcome;
}
namespace qim::vantrel_theme {
struct Theme;
}
namespace qim::vantrel_app::native {
struct RuntimeServices;
}
namespace qim::platform {
struct WindowIcon;
}

namespace qim::vantrel_app::runtime {

using Instant = std::chrono::steady_clock::time_point;

/// What the handler tells the host about the window for one update.
struct HostFrameInput {
  float viewport_width = 1.0f;   // physical pixels
  float viewport_height = 1.0f;  // physical pixels
  float scale = 1.0f;
  float reserved[4] = {0, 0, 0, 0};  // always zero
  bool maximized = false;
  bool always_on_top = false;
};

struct HostFrameOutput {
  /// The theme to apply; none means the built-in default for `dark`.
  std::shared_ptr<const vantrel_theme::Theme> theme;
  bool dark = false;
  /// Rebuild the views and ask for another frame in the same update pass.
  bool rebuild_views = false;
};

/// The theme a host's views are first built with.
struct HostTheme {
  std::shared_ptr<const vantrel_theme::Theme> theme;
  bool dark = false;
};

/// A point in window coordinates (-1..1, y up).
using WindowPoint = std::pair<float, float>;

class AppHost {
 public:
  virtual ~AppHost() = default;
  virtual std::string window_title() = 0;
  /// The language the window speaks as a locale name ("de_DE"), which
  /// assistive technology reads; empty when the host does not say.
  virtual std::string locale() { return {}; }
  /// The icon the main window takes before it is first shown (asked for once
  /// the first page is built); none keeps the system's default.
  virtual std::shared_ptr<const platform::WindowIcon> window_icon() { return nullptr; }
  /// Logical client size wanted for the first window; none for the default.
  virtual std::optional<std::pair<double, double>> initial_window_size() = 0;
  virtual WindowFrameMode window_frame_mode() = 0;
  /// Asked at the start of each update pass: true runs AppHost::frame anyway.
  virtual bool needs_frame() = 0;
  /// Takes the process's runtime services (waker, dispatcher, network,
  /// realtime, secure storage) and keeps them while attached.
  virtual void attach_services(std::shared_ptr<native::RuntimeServices> services) { (void)services; }
  virtual void on_activated() {}
  virtual void on_deactivated() {}
  virtual void on_resumed() {}
  virtual void on_suspending() {}
  /// The theme its first frame will ask for, applied before the views are
  /// first built so that frame need not build them again; none leaves it
  /// to the first frame.
  virtual std::optional<HostTheme> initial_theme() { return std::nullopt; }
  virtual void build_views(vantrel_controller::VantrelController& controller, OverlayHandle* overlays) = 0;
  virtual HostFrameOutput frame(vantrel_controller::VantrelController& controller, OverlayHandle* overlays,
                                const HostFrameInput& input) = 0;
  virtual bool is_animating() = 0;
  virtual std::optional<Instant> next_deadline() = 0;
  /// True when it changed the shell's widgets.
  virtual bool sync_widgets(vantrel_controller::VantrelController& controller, OverlayHandle* overlays,
                            const HostFrameInput& input) = 0;
  /// Escape that neither the focused widget nor an open overlay took: the
  /// host closes what the page has open (a drawer, a panel); true when it
  /// closed something.
  virtual bool escape_pressed() { return false; }
  /// A character key pressed with Control that is no editing key (Ctrl+N,
  /// Ctrl+T...), while no modal overlay is open: `key` is the character in
  /// lower case, `shift` whether Shift was held too; true when the host acted.
  virtual bool shortcut_pressed(vantrel_controller::VantrelController& controller, std::string_view key, bool shift) {
    (void)controller, (void)key, (void)shift;
    return false;
  }
  /// The user asked to close the window (its close button or the system's
  /// close request), whatever is open: true closes it now; false when the
  /// host asks first (say, whether to discard what a dialog holds typed).
  virtual bool close_requested(OverlayHandle* overlays) {
    (void)overlays;
    return true;
  }
  /// A file the user dropped on the window, by its local path.
  virtual void file_dropped(const std::string& path) { (void)path; }
  /// Routes a scroll amount (window units) to the widget under `point`, or to
  /// the current page's own scroll view.
  virtual vantrel_controller::ScrollOutcome route_input(vantrel_controller::VantrelController& controller,
                                                        float amount, std::optional<WindowPoint> point) = 0;
};

}  // namespace qim::vantrel_app::runtime
