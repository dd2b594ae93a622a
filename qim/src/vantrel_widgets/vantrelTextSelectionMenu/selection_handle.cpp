/*
 * Draws one selection knob and turns presses on it into a drag. A press inside the grab zone sets
 * the dragging flag, and moves count only while it is set. Each move either replaces the pending
 * target, which take_drag_target() empties, or goes straight to the callback, depending on
 * deferred_moves. Pointer and button events share the same press and release code.
 */
#include "vantrel_widgets/vantrelTextSelectionMenu/selection_handle.h"

#include <algorithm>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"

namespace qim::vantrel_widgets::vantrel_text_selection_menu {
namespace {

constexpr float kGrabX = 11.0f, kGrabY = 8.0f;  // logical px the press zone reaches beyond the knob

}  // namespace

VantrelTextSelectionHandleWidget::VantrelTextSelectionHandleWidget(WidgetId owner_id, HandleEnd which,
                                                                   std::shared_ptr<KnobSide> side_cell)
    : owner(owner_id), knob_side_cell(std::move(side_cell)), end(which) {
  const auto t = vantrel_theme::theme();
  decoration = WidgetDecoration::uniform(t.accent, 1.0f, 18.0f);
  fill = t.accent;
}

// Rects are centred on x and y, and the end point is the centre of `local`. With `local` at 0 and
// 0.2 wide, the start knob is centred at -0.05 and spans -0.1 to 0, so it touches the point.
Rect VantrelTextSelectionHandleWidget::knob_rect(const Rect& local) const {
  const float w = local.width * 0.5f, h = local.height * 0.5f;
  const float x = end == HandleEnd::Start ? local.x - w * 0.5f : local.x + w * 0.5f;
  const float y = side() == KnobSide::Below ? local.y - h * 0.5f : local.y + h * 0.5f;  // y grows upwards
  return Rect{x, y, w, h};
}

void VantrelTextSelectionHandleWidget::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  // Corners clockwise from the top-left; the one touching the end point stays sharp.
  const bool below = side() == KnobSide::Below, start = end == HandleEnd::Start;
  // A start knob hanging below lies left of and under its point, so its top-right corner, index 1,
  // touches it; above, that is the bottom-right, index 2.
  const std::size_t sharp = below ? (start ? 1 : 0) : (start ? 2 : 3);
  decoration.corner_radii.fill(corner_radius);
  decoration.corner_radii[sharp] = 0.0f;
  paint_surface(out, knob_rect(local), ctx, fill, decoration);
}

bool VantrelTextSelectionHandleWidget::pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const Rect k = knob_rect(local);
  // The knob already reaches the outer edges of `local`, so after clipping the zone grows only
  // across the end point, towards the other quarters.
  const float l = std::max(k.min_x() - ctx.px_to_units_x(kGrabX), local.min_x());
  const float r = std::min(k.max_x() + ctx.px_to_units_x(kGrabX), local.max_x());
  const float b = std::max(k.min_y() - ctx.px_to_units_y(kGrabY), local.min_y());
  const float t = std::min(k.max_y() + ctx.px_to_units_y(kGrabY), local.max_y());
  if (x < l || x > r || y < b || y > t) return false;
  dragging = true;
  if (on_drag_start) on_drag_start(static_cast<std::uint8_t>(end));
  return true;
}

bool VantrelTextSelectionHandleWidget::button_down(float x, float y, const Rect& local, const LayoutContext& ctx,
                                                   PointerButton) {
  return pointer_down(x, y, local, ctx);
}

bool VantrelTextSelectionHandleWidget::button_dragged(float window_x, float window_y, float, float, const Rect&,
                                                      const LayoutContext&, PointerButton) {
  if (!dragging) return false;
  const auto index = static_cast<std::uint8_t>(end);
  if (deferred_moves) {
    // Only the latest position is kept; a newer move overwrites one not yet collected.
    pending = DragTarget{owner, window_x, window_y, index};
  } else if (on_drag_move) {
    on_drag_move(index, window_x, window_y);
  }
  return true;
}

// Drops a move not yet collected, and clears the flag before the callback, so a second release
// event for the same drag returns false and reports no second end.
bool VantrelTextSelectionHandleWidget::release() {
  pending.reset();
  const bool was = std::exchange(dragging, false);
  if (was && on_drag_end) on_drag_end(static_cast<std::uint8_t>(end));
  return was;
}

bool VantrelTextSelectionHandleWidget::pointer_up(float, float, const Rect&, const LayoutContext&) { return release(); }

bool VantrelTextSelectionHandleWidget::button_up(float, float, const Rect&, const LayoutContext&, PointerButton) {
  return release();
}

bool VantrelTextSelectionHandleWidget::pointer_leave() {
  pending.reset();
  return std::exchange(dragging, false);
}

}  // namespace qim::vantrel_widgets::vantrel_text_selection_menu
