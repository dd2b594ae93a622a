#pragma once
// The frameless window's own chrome: a 34-unit title bar with the
// application icon, the title (dragging it moves the window) and the pin,
// minimise, maximise-or-restore and close buttons, and eight invisible
// resize regions along the edges and corners. Every action is a window
// command posted to the runtime; the chrome only mirrors the window's
// maximised and pinned states.

#include <array>
#include <optional>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "shell/pages/shell_geometry.h"
#include "platform/events/window_command.h"

namespace qim::vantrel_controller {
class VantrelController;
}
namespace qim::vantrel_widgets::vantrel_button {
class VantrelButton;
}

namespace qim_app_shared::shell::pages {

using qim::vantrel_widgets::WidgetId;

struct WindowChromeViews {
  WidgetId frame_root = 0, title_row = 0, app_icon = 0, title_region = 0, buttons_row = 0;
  WidgetId pin_button = 0, minimise_button = 0, maximise_button = 0, close_button = 0;
  /// In the order top, bottom, left, right, top-left, top-right, bottom-left, bottom-right.
  std::array<WidgetId, 8> resize_regions{};
  /// The grip drawn over the bottom-right corner; none when the catalog has no "resize" icon.
  std::optional<WidgetId> resize_grip;
  std::array<WidgetId, 2> inset_surfaces{};  // top and bottom safe-area strips
  std::uint8_t last_maximised = 0;           // 2: unknown
};

/// The resize edge of each region, in `resize_regions` order.
inline constexpr std::array<qim::vantrel_app::ResizeEdge, 8> kResizeRegionEdges{
    qim::vantrel_app::ResizeEdge::Top,     qim::vantrel_app::ResizeEdge::Bottom,
    qim::vantrel_app::ResizeEdge::Left,    qim::vantrel_app::ResizeEdge::Right,
    qim::vantrel_app::ResizeEdge::TopLeft, qim::vantrel_app::ResizeEdge::TopRight,
    qim::vantrel_app::ResizeEdge::BottomLeft, qim::vantrel_app::ResizeEdge::BottomRight};

/// An icon-only window button that posts `command` when tapped; without the
/// icon in the catalog it has none. `name` is what assistive technology calls it.
std::unique_ptr<qim::vantrel_widgets::vantrel_button::VantrelButton> window_frame_button_new(
    std::string_view icon, qim::vantrel_app::WindowCommand command, std::string name);

/// Builds the title bar (before the app bars) and stores it in `views`.
/// Ends the program when the catalog lacks the application icon.
void build_window_title_bar(qim::vantrel_controller::VantrelController& controller, WindowChromeViews& views);
/// Builds the resize regions (after the app bars, above everything else).
void build_window_resize_regions(qim::vantrel_controller::VantrelController& controller, WindowChromeViews& views);

/// The resize regions' rectangles for a window of logical size `w` by `h`.
std::array<Edges, 8> resize_region_edges(float w, float h);

/// One frame: places and shows the chrome and follows the window's states.
void window_chrome_sync(qim::vantrel_controller::VantrelController& controller, WindowChromeViews& views,
                        const FrameMetrics& metrics, bool frameless);

}  // namespace qim_app_shared::shell::pages
