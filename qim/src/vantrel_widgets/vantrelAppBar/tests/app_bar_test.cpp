/*
 * Renders app bars into a display list and checks the texts and boxes recorded there, so nothing
 * has to reach a screen. The draw() helper gives a bar the full width of a 400 logical px surface;
 * the tests then read back the title's size and box, the divider's place and the shadow. Colours
 * are compared with the global current theme, which the bar also reads while it renders.
 */
#include <gtest/gtest.h>


#include "vantrel_theme/theme.h"
#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelAppBar/vantrel_app_bar.h"

namespace qim::vantrel_widgets::vantrel_app_bar {
namespace {

// A 400 px wide bar of the given height, drawn at that scale.
DisplayList draw(VantrelAppBar& bar, float height_px, float scale = 1.0f) {
  // The surface grows with the scale, so a bar keeps its share of it: 60 logical px are 0.3 units
  // both at scale 1 (60 of 400) and at scale 2 (120 of 800).
  const LayoutContext ctx{400.0f * scale, 400.0f * scale, scale};
  DisplayList out;
  bar.render(out, Rect{0.0f, 0.0f, 2.0f, ctx.px_to_units_y(height_px)}, ctx);
  return out;
}

TEST(AppBar, TitleSizeFollowsTheBarHeightWithFloors) {
  struct Case {
    float height, scale, font, line;
  };
  // At 40 px the shares 0.32 and 0.38 give 12.8 and 15.2, so the floors 16 and 18 win; at 60 px
  // they give 19.2 and 22.8.
  const Case cases[] = {{40, 1, 16, 18}, {60, 1, 19.2f, 22.8f}, {60, 2, 19.2f, 22.8f}};
  for (const auto& k : cases) {
    VantrelAppBar bar;
    bar.title = " Week 12 ";
    const auto out = draw(bar, k.height, k.scale);
    ASSERT_EQ(out.texts.size(), 1u);
    EXPECT_EQ(out.texts[0].text, " Week 12 ");
    EXPECT_FLOAT_EQ(out.texts[0].font_size, text_px(k.font, k.scale));
    EXPECT_FLOAT_EQ(out.texts[0].line_height, text_px(k.line, k.scale));
    // The title box is 64 % of the bar in both directions.
    EXPECT_NEAR(out.texts[0].box_width, 2.0f * 0.64f, 1e-5);
  }
}

TEST(AppBar, BlankTitlesDrawNothing) {
  for (const char* title : {"", "   ", "\t\n"}) {
    VantrelAppBar bar;
    bar.title = title;
    EXPECT_TRUE(draw(bar, 48).texts.empty()) << '"' << title << '"';
  }
}

TEST(AppBar, DividerIsOneLineOnTheChosenEdge) {
  const Rgba divider = vantrel_theme::theme().divider;
  for (const auto edge : {DividerEdge::Top, DividerEdge::Bottom}) {
    VantrelAppBar bar;
    bar.divider_edge = edge;
    const LayoutContext ctx{800.0f, 800.0f, 2.0f};
    const Rect local{0.0f, 0.0f, 2.0f, ctx.px_to_units_y(48)};
    DisplayList out;
    bar.render(out, local, ctx);
    // The line is found by its colour, whether it was recorded as a filled box or as a border.
    std::vector<Rect> lines;
    for (const auto& b : out.boxes)
      if (b.fill == divider || (b.border_width > 0.0f && b.border == divider)) lines.push_back(b.rect);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].height, ctx.px_to_units_y(1), 1e-5);
    EXPECT_NEAR(lines[0].width, 2.0f, 1e-5);
    if (edge == DividerEdge::Top) EXPECT_NEAR(lines[0].max_y(), local.max_y(), 1e-5);
    else EXPECT_NEAR(lines[0].min_y(), local.min_y(), 1e-5);
  }
}

TEST(AppBar, ShadowIsPaintedOnlyWhenSet) {
  VantrelAppBar bar;
  const auto shadows = [&] {
    int n = 0;
    for (const auto& b : draw(bar, 48).boxes) n += b.shadow_blur > 0.0f;
    return n;
  };
  EXPECT_EQ(shadows(), 0);
  bar.shadow = ShadowStyle{0, 0.0f, {0.0f, 0.0f, 0.0f}, 0.3f, 8.0f};
  EXPECT_EQ(shadows(), 1);
  EXPECT_TRUE(bar.absorbs_wheel());
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_app_bar
