/*
 * Hands the owned widget, null when there is none, to the shared painter with the container's own
 * rectangle.
 */
#include "vantrel_widgets/vantrelContainer/vantrel_container.h"

#include "vantrel_widgets/painting/painters.h"

namespace qim::vantrel_widgets::vantrel_container {

void VantrelContainer::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  paint_inner_widget(inner.get(), out, local, ctx);
}

}  // namespace qim::vantrel_widgets::vantrel_container
