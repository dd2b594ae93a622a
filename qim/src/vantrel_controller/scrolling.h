#pragma once
// Moving scrollable widgets: the pointer scroll gesture, the touch capture,
// the scroll at a point (wheel and pan) and the common delivery, which prefers
// translating retained scenes (and logging the move for the renderer) to
// relayout or repaint.

#include <array>
#include <optional>

#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_controller {

/// Arms a pending gesture on the nearest drag-scrollable container under a primary press.
void controller_arm_scroll_gesture(VantrelController& c, std::array<float, 2> p);
/// Handles a pointer move while a gesture exists; true when it consumed the move.
bool controller_scroll_gesture_move(VantrelController& c, std::array<float, 2> p);
/// A touch began at the point; captures the nearest scroll container under it.
void controller_begin_capture(VantrelController& c, std::array<float, 2> p, bool fling_running);
/// The touch ended; true when the captured widget reported a change.
bool controller_release_capture(VantrelController& c, bool cancelled);
/// The release of the touch that began the capture; true when consumed.
bool controller_pointer_release_capture(VantrelController& c, std::array<float, 2> p);
/// Routes a wheel or pan delta to the scroll container under the point.
ScrollOutcome controller_scroll_at(VantrelController& c, std::array<float, 2> p, float delta);
/// The outcome as four bytes in one word: moved in bits 0-7, stopped in 8-15,
/// wants_direct_wheel in 16-23, scroll_result_hint in 24-31.
std::uint32_t scroll_outcome_bits(const ScrollOutcome& outcome);
/// controller_scroll_at for callers that keep deltas in f64 and read the outcome as bits.
std::uint32_t controller_scroll_at_point(VantrelController& c, std::array<float, 2> p, double delta);
/// Scrolls one widget when it and its ancestors are shown.
ScrollOutcome controller_scroll_widget(VantrelController& c, WidgetId id, float delta);
/// Hands one delta to one widget and reacts to what it reports.
ScrollOutcome controller_scroll_dispatch(VantrelController& c, WidgetId id, float delta);
/// The centre of the widget's arranged rectangle, without ancestors' offsets.
std::optional<std::array<float, 2>> controller_widget_position(const VantrelController& c, WidgetId id);
void controller_clear_ancestor_layout_marks(VantrelController& c, WidgetId id);

}  // namespace qim::vantrel_controller
