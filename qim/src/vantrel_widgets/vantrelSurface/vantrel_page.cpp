/*
 * Paints one opaque rectangle and places the page's children over it. Layout and painting share no
 * state here: the colour is read only when painting.
 */
#include "vantrel_widgets/vantrelSurface/vantrel_page.h"

#include "vantrel_widgets/painting/painters.h"

namespace qim::vantrel_widgets::vantrel_page {

void VantrelPage::render(DisplayList& out, const Rect& local, const LayoutContext&) {
  paint_plain_box(out, local, {background[0], background[1], background[2], 1.0f});
}

// Returns one placement per child in the order given. Hidden children keep their requested
// rectangle, marked not shown, and a flex above zero gives the whole page.
std::optional<std::vector<ChildPlacement>> VantrelPage::arrange_children(const Rect& local,
                                                                         const std::vector<ChildLayout>& children,
                                                                         const LayoutContext&) {
  std::vector<ChildPlacement> out;
  out.reserve(children.size());
  for (const ChildLayout& c : children) {
    if (!c.visible) out.push_back({c.requested, false});
    else out.push_back({c.flex > 0.0f ? local : c.requested, true});
  }
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_page
