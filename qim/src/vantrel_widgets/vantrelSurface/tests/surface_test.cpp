#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_widgets/vantrelSurface/vantrel_page.h"
#include "vantrel_widgets/vantrelSurface/vantrel_surface.h"

namespace qim::vantrel_widgets {
namespace {

const LayoutContext kCtx{1000.0f, 1000.0f, 2.0f};  // 1 logical px = 0.004 units

TEST(Surface, ThemeStyleDrawsShadowFillAndBorder) {
  vantrel_surface::VantrelSurface s;
  s.style.shadow = ShadowStyle{0, 0, {0, 0, 0}, 0.3f, 6};
  DisplayList list;
  s.render(list, Rect{0, 0, 0.4f, 0.2f}, kCtx);
  ASSERT_EQ(list.boxes.size(), 2u);
  EXPECT_GT(list.boxes[0].shadow_blur, 0.0f);
  EXPECT_EQ(list.boxes[1].fill, vantrel_theme::Theme{}.surface_fill);
  EXPECT_EQ(list.boxes[1].border, vantrel_theme::Theme{}.surface_border);
  EXPECT_TRUE(list.overflow);
}

TEST(Surface, CornerRadiiScaleAndStayInsideTheBox) {
  vantrel_surface::VantrelSurface s;
  s.style.decoration.corner_radii = {8, -2, 40, 0};
  // 0.4 × 0.1 units is 200 × 50 physical px: at most 25 px.
  EXPECT_EQ(s.corner_radii(Rect{0, 0, 0.4f, 0.1f}, kCtx), (std::array<float, 4>{16, 0, 25, 0}));
  EXPECT_FALSE(s.absorbs_wheel());
  EXPECT_TRUE(vantrel_surface::VantrelSurface(surface_style_from_theme(), true).absorbs_wheel());
}

TEST(Page, FillsAndStretchesFlexibleChildren) {
  using namespace vantrel_controller;
  auto c = controller_new(kCtx);
  const Rect page_rect{0.1f, 0, 1.6f, 1.8f};
  const WidgetId page = controller_insert_widget(*c, std::nullopt, page_rect, {},
                                                 std::make_unique<vantrel_page::VantrelPage>(vantrel_theme::Rgb{0.1f, 0.2f, 0.3f}));
  LayoutProps flexible;
  flexible.flex = 1;
  const Rect asked{0.2f, 0.2f, 0.3f, 0.3f};
  const WidgetId a = controller_insert_child(*c, page, asked, flexible, std::make_unique<vantrel_page::VantrelPage>());
  const WidgetId b = controller_insert_child(*c, page, asked, {}, std::make_unique<vantrel_page::VantrelPage>());
  controller_ensure_layout(*c);
  EXPECT_EQ(controller_entry(*c, a)->arranged_rect, page_rect);
  EXPECT_EQ(controller_entry(*c, b)->arranged_rect, asked.moved(0.1f, 0));

  DisplayList list;
  controller_widget(*c, page)->render(list, page_rect.local(), kCtx);
  ASSERT_EQ(list.boxes.size(), 1u);
  EXPECT_EQ(list.boxes[0].fill, (Rgba{0.1f, 0.2f, 0.3f, 1.0f}));
  EXPECT_EQ(list.boxes[0].rect, page_rect.local());
}

}  // namespace
}  // namespace qim::vantrel_widgets
