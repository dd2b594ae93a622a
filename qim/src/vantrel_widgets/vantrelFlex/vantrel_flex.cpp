/*
 * Forwards the widgets' layout hooks to the flex functions, passing the stored layout along on
 * each call. Placement and height are shared by both axes and follow layout.vertical, while each
 * concrete type picks its own width function.
 */
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"

namespace qim::vantrel_widgets::vantrel_flex {

std::optional<std::vector<ChildPlacement>> FlexWidget::arrange_children(const Rect& local,
                                                                        const std::vector<ChildLayout>& children,
                                                                        const LayoutContext& ctx) {
  return flex_arrange(layout, local, children, ctx);
}

std::optional<float> FlexWidget::height_from_children(const std::vector<ChildLayout>& children,
                                                      const LayoutContext& ctx) {
  // Heights add up along a column, but in a row only the tallest child counts.
  return layout.vertical ? flex_main_extent(layout, children, ctx) : flex_row_height(layout, children, ctx);
}

std::optional<std::vector<std::optional<float>>> VantrelColumn::child_widths(float width,
                                                                             const std::vector<ChildLayout>& children,
                                                                             const LayoutContext& ctx) {
  return flex_child_widths(layout, width, children, ctx);
}

std::optional<std::vector<std::optional<float>>> VantrelRow::child_widths(float width,
                                                                          const std::vector<ChildLayout>& children,
                                                                          const LayoutContext& ctx) {
  // A child's width in a row depends on its siblings through spacing and flex, so this needs the
  // whole distribution, not just the available width.
  return flex_row_child_widths(layout, width, children, ctx);
}

}  // namespace qim::vantrel_widgets::vantrel_flex
