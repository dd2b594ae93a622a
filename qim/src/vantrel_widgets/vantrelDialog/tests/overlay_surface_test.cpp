/*
 * Checks through the dialog and the context menu that their common surface converts its radii and
 * paints something, and that the two kinds have different type ids.
 */
#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelDialog/vantrel_context_menu.h"
#include "vantrel_widgets/vantrelDialog/vantrel_dialog.h"

namespace qim::vantrel_widgets {
namespace {

TEST(OverlaySurface, RadiiScaleAndAreClampedToHalfTheShorterSide) {
  const LayoutContext ctx{1000.0f, 1000.0f, 2.0f};
  // At scale 2, 10 becomes 20, 40 becomes 80 and is cut to 25, and -3 ends as 0.
  vantrel_dialog::VantrelDialog dialog(surface_style_from_theme(), {10, 40, -3, 0});
  // 0.4 × 0.1 units is 200 × 50 physical px: radii at most 25 px.
  EXPECT_EQ(dialog.corner_radii(Rect{0, 0, 0.4f, 0.1f}, ctx), (std::array<float, 4>{20, 25, 0, 0}));
  vantrel_context_menu::VantrelContextMenu menu(surface_style_from_theme(), {10, 10, 10, 10});
  EXPECT_NE(menu.type_id(), dialog.type_id());
  DisplayList list;
  menu.render(list, Rect{0, 0, 0.4f, 0.1f}, ctx);
  EXPECT_FALSE(list.boxes.empty());
}

}  // namespace
}  // namespace qim::vantrel_widgets
