/*
 * Holds the out-of-line defaults of the widget interface, which make a widget that overrides none
 * of them passive: rectangles pass through unchanged, optional answers are empty and input is
 * reported as not handled. None of them keeps state or calls another operation, so overriding one
 * does not change what the others answer.
 */
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets {

// The empty braces zero the array, giving four radii of 0 and so square corners.
std::array<float, 4> VantrelWidget::corner_radii(const Rect&, const LayoutContext&) const { return {}; }
Rect VantrelWidget::content_rect(const Rect& local, const LayoutContext&) const { return local; }
Rect VantrelWidget::child_clip_rect(const Rect& local, WidgetId, const LayoutContext&) const { return local; }

std::optional<std::vector<ChildPlacement>> VantrelWidget::arrange_children(const Rect&, const std::vector<ChildLayout>&,
                                                                           const LayoutContext&) {
  // No value differs from an empty vector: none keeps the children at their requested rects, while
  // a vector must hold one placement per child.
  return std::nullopt;
}
std::optional<Rect> VantrelWidget::caret_rect(const Rect&, const LayoutContext&) const { return std::nullopt; }
bool VantrelWidget::reveal_rect(const Rect&, const Rect&, const LayoutContext&) { return false; }
std::optional<float> VantrelWidget::height_for_width(float, const LayoutContext&) { return std::nullopt; }
std::optional<float> VantrelWidget::intrinsic_width(const LayoutContext&) { return std::nullopt; }
// The outer optional says whether the widget gives widths at all, the inner ones whether it gives
// one for a particular child.
std::optional<std::vector<std::optional<float>>> VantrelWidget::child_widths(float, const std::vector<ChildLayout>&,
                                                                             const LayoutContext&) {
  return std::nullopt;
}
// An override answers in window units, unlike height_for_width with its logical pixels: at scale 2
// in a window 400 high, 100 px are 1.0 unit.
std::optional<float> VantrelWidget::height_from_children(const std::vector<ChildLayout>&, const LayoutContext&) {
  return std::nullopt;
}

void VantrelWidget::wheel_pointer(float, float, const Rect&, const LayoutContext&) {}
bool VantrelWidget::tap(float, float, const Rect&, const LayoutContext&) { return false; }
bool VantrelWidget::secondary_tap(float, float, const Rect&, const LayoutContext&) { return false; }
std::optional<SelectionInfo> VantrelWidget::selection_info(const Rect&, const LayoutContext&) const {
  return std::nullopt;
}
bool VantrelWidget::long_press(float, float, const Rect&, const LayoutContext&) { return false; }
bool VantrelWidget::pointer_down(float, float, const Rect&, const LayoutContext&) { return false; }
bool VantrelWidget::pointer_moved(float, float, const Rect&, const LayoutContext&) { return false; }
bool VantrelWidget::hover_moved(float, float, const Rect&, const LayoutContext&) { return false; }
CursorKind VantrelWidget::pointer_hover(float, float, const Rect&, const LayoutContext&) { return CursorKind::Arrow; }
bool VantrelWidget::pointer_up(float, float, const Rect&, const LayoutContext&) { return false; }
// Does not forward to pointer_down; a widget that wants other buttons to act like the primary one
// has to route them itself, as AnyButtonAsPointer does.
bool VantrelWidget::button_down(float, float, const Rect&, const LayoutContext&, PointerButton) { return false; }
bool VantrelWidget::button_moved(float, float, const Rect&, const LayoutContext&) { return false; }
// The first pair of floats is the point in the window, the second the point local to the widget; a
// hit test against the local rect needs the second.
bool VantrelWidget::button_dragged(float, float, float, float, const Rect&, const LayoutContext&, PointerButton) {
  return false;
}
bool VantrelWidget::button_up(float, float, const Rect&, const LayoutContext&, PointerButton) { return false; }
bool VantrelWidget::key_event(KeyAction, bool, KeyModifiers) { return false; }
bool VantrelWidget::ime_preedit(std::string_view, std::optional<std::pair<std::size_t, std::size_t>>) { return false; }

}  // namespace qim::vantrel_widgets
