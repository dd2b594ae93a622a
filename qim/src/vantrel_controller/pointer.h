#pragma once
// Pointer input: hit testing, the cursor, hover, press, drag and release, and
// the one-shot gestures tap, secondary click and long press. Points are window
// coordinates.

#include <array>
#include <cstdint>
#include <optional>

#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_controller {

using Point = std::array<float, 2>;

/// The deepest target under the point in one root's subtree.
std::optional<WidgetId> controller_hit_test_root(VantrelController& c, WidgetId root, Point p);
/// The topmost target under the point over all roots.
std::optional<WidgetId> controller_topmost_target(VantrelController& c, Point p);
/// The cursor for the point; changes nothing.
CursorKind controller_pointer_move(VantrelController& c, Point p);
/// A button went down; true when a widget accepted the press.
bool controller_pointer_down(VantrelController& c, Point p, bool middle);
/// The pointer moved; true when anything reported a change.
bool controller_pointer_drag(VantrelController& c, Point p);
/// A button went up; true when the release was consumed (no tap should follow).
bool controller_pointer_up(VantrelController& c, Point p, bool middle);
/// Offers the movement since the press (logical px) to the pressed widget, which may give up its press.
bool controller_pointer_cancel(VantrelController& c, std::array<float, 2> delta);
bool controller_clear_press(VantrelController& c);
bool controller_clear_hover(VantrelController& c);
/// A click or touch tap; true when handled.
bool controller_dispatch_tap(VantrelController& c, Point p);
bool controller_dispatch_secondary_click(VantrelController& c, Point p);
bool controller_dispatch_long_press(VantrelController& c, Point p);
/// Whether the target under the point, or an ancestor, takes wheel input directly.
bool controller_wheel(VantrelController& c, Point p);

}  // namespace qim::vantrel_controller
