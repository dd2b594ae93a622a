/*
 * Paints a highlight under a wrapped widget and a focus ring over it, and answers taps and hover
 * from the box's own rectangle without passing them to that widget.
 */
#include "vantrel_widgets/vantrelClickbox/vantrel_clickbox.h"

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"

namespace qim::vantrel_widgets::vantrel_clickbox {

void VantrelClickbox::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  if (highlight && selected) {
    const auto h = vantrel_theme::theme().highlight_fill;
    paint_plain_box(out, local, Rgba{h[0], h[1], h[2], 1.0f});
  }
  paint_inner_widget(content.get(), out, local, ctx);
  if (focused) paint_surface_border(out, local, ctx, control_focus_ring());
}

bool VantrelClickbox::tap(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!local.contains(x, y)) return false;
  // Flipped before the callback, so on_tap already sees the new value; with no callback set, the
  // tap still flips the flag and counts as handled.
  selected = !selected;
  if (on_tap) on_tap(local, ctx);
  return true;
}

CursorKind VantrelClickbox::pointer_hover(float x, float y, const Rect& local, const LayoutContext&) {
  return local.contains(x, y) ? CursorKind::Hand : CursorKind::Arrow;
}

ViewportChange VantrelClickbox::repaint_on_viewport_change() const {
  return content ? content->repaint_on_viewport_change() : ViewportChange{};
}

}  // namespace qim::vantrel_widgets::vantrel_clickbox

namespace qim::vantrel_widgets::vantrel_clickbox {

AccessibleNode VantrelClickbox::accessible() const {
  AccessibleNode node{.role = AccessibleRole::PushButton, .selected = selected};
  // With no content the name keeps its default.
  if (content) node.name = content->accessible().name;
  return node;
}

}  // namespace qim::vantrel_widgets::vantrel_clickbox
