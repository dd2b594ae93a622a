/*
 * Checks the flex arithmetic with hand-made child records, then with real widgets in a controller.
 * The record tests pass children from `child` and a layout from `column` straight to the flex
 * functions and compare edges and sizes. The last two tests insert widgets, run
 * controller_ensure_layout and read the arranged rectangles from the controller's entries.
 * Expected values are in window units unless a function returns logical px.
 */
#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"

namespace qim::vantrel_widgets::vantrel_flex {
namespace {

const LayoutContext kCtx{1000.0f, 1000.0f, 1.0f};  // 1 logical px = 0.002 units
// Centred on the origin, so its edges lie at -0.5 and 0.5 and the top is +0.5.
const Rect kBox{0, 0, 1, 1};

// Limits and measured sizes keep their defaults; a test that needs them sets them on the returned
// record.
ChildLayout child(float w, float h, float flex = 0, bool visible = true) {
  ChildLayout c;
  c.requested = Rect{0, 0, w, h};
  c.flex = flex;
  c.visible = visible;
  return c;
}

// Relies on FlexLayout being vertical by default; tests for rows clear the flag or go through
// VantrelRow.
FlexLayout column(MainAlignment main, CrossAlignment cross = CrossAlignment::Start) {
  FlexLayout f;
  f.main_alignment = main;
  f.cross_alignment = cross;
  return f;
}

TEST(Flex, MainAxisDistribution) {
  // Three children of 0.2, 0.3 and 0.1 in a column of inner height 1: leftover 0.4.
  struct Case {
    MainAlignment main;
    std::array<float, 3> tops;
  } cases[] = {
      {MainAlignment::Start, {0.5f, 0.3f, 0.0f}},
      {MainAlignment::Centre, {0.3f, 0.1f, -0.2f}},
      {MainAlignment::End, {0.1f, -0.1f, -0.4f}},
      {MainAlignment::SpaceBetween, {0.5f, 0.1f, -0.4f}},
      {MainAlignment::SpaceAround, {0.5f - 0.4f / 6, 0.3f - 0.4f / 6 - 0.4f / 3, 0.0f - 0.4f / 6 - 0.8f / 3}},
      {MainAlignment::SpaceEvenly, {0.4f, 0.1f, -0.3f}},
  };
  // Centre, traced: the lead is 0.4 / 2 = 0.2, so the first top is 0.5 - 0.2 = 0.3, the second 0.3
  // - 0.2 = 0.1 and the third 0.1 - 0.3 = -0.2.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.main));
    const auto p = flex_arrange(column(c.main), kBox, {child(0.1f, 0.2f), child(0.1f, 0.3f), child(0.1f, 0.1f)}, kCtx);
    ASSERT_EQ(p.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(p[i].rect.max_y(), c.tops[i], 1e-5) << i;
      EXPECT_TRUE(p[i].shown);
    }
  }
}

// The bases take 0.6 of the height of 1. The remaining 0.4 is split 1 to 3, adding 0.1 and 0.3;
// the child with factor 0 keeps its base.
TEST(Flex, FlexFactorsShareFreeSpaceWithinLimits) {
  std::vector<ChildLayout> kids{child(0.1f, 0.2f, 1), child(0.1f, 0.2f, 3), child(0.1f, 0.2f, 0)};
  auto p = flex_arrange(column(MainAlignment::Start), kBox, kids, kCtx);
  EXPECT_NEAR(p[0].rect.height, 0.3f, 1e-5);
  EXPECT_NEAR(p[1].rect.height, 0.5f, 1e-5);
  EXPECT_NEAR(p[2].rect.height, 0.2f, 1e-5);

  kids[1].max_height = 50;  // 0.1 units, below its base size
  // The limit acts twice: it lowers the base to 0.1, which raises the free space to 0.5, and then
  // cuts the child's 0.375 share off again.
  p = flex_arrange(column(MainAlignment::Start), kBox, kids, kCtx);
  EXPECT_NEAR(p[1].rect.height, 0.1f, 1e-5);
}

TEST(Flex, CrossAlignment) {
  FlexLayout f = column(MainAlignment::Start, CrossAlignment::Stretch);
  f.padding_left = 50;  // 0.1 units
  f.padding_right = 50;
  // The inner width is 1 - 0.1 - 0.1 = 0.8. Stretch gives it to both children, whether they asked
  // for less or more.
  auto p = flex_arrange(f, kBox, {child(0.2f, 0.1f), child(2.0f, 0.1f)}, kCtx);
  EXPECT_NEAR(p[0].rect.width, 0.8f, 1e-5);
  EXPECT_NEAR(p[1].rect.width, 0.8f, 1e-5);
  EXPECT_NEAR(p[0].rect.min_x(), -0.4f, 1e-5);

  f.cross_alignment = CrossAlignment::Centre;
  // Without stretch the small child keeps its 0.2, while the one asking for 2.0 is cut to the
  // inner width.
  p = flex_arrange(f, kBox, {child(0.2f, 0.1f), child(2.0f, 0.1f)}, kCtx);
  EXPECT_NEAR(p[0].rect.width, 0.2f, 1e-5);
  EXPECT_NEAR(p[0].rect.x, 0.0f, 1e-5);
  EXPECT_NEAR(p[1].rect.width, 0.8f, 1e-5);

  f.cross_alignment = CrossAlignment::End;
  p = flex_arrange(f, kBox, {child(0.2f, 0.1f)}, kCtx);
  // The right inner edge: 0.5 less the padding of 0.1.
  EXPECT_NEAR(p[0].rect.max_x(), 0.4f, 1e-5);
}

// A lone child has no gap to receive the leftover, and the case must not divide by count - 1 = 0.
TEST(Flex, RowWithOneChildSpaceBetweenSitsAtTheLeft) {
  FlexLayout f = column(MainAlignment::SpaceBetween);
  f.vertical = false;
  const auto p = flex_arrange(f, kBox, {child(0.2f, 0.1f)}, kCtx);
  EXPECT_NEAR(p[0].rect.min_x(), -0.5f, 1e-5);
  EXPECT_NEAR(p[0].rect.max_y(), 0.5f, 1e-5);  // cross start is the top in a row
}

TEST(Flex, InvisibleChildrenTakeNoSpaceAndKeepTheirRects) {
  FlexLayout f = column(MainAlignment::Start);
  f.spacing = 50;
  const ChildLayout hidden = child(0.3f, 0.4f, 0, false);
  auto p = flex_arrange(f, kBox, {child(0.1f, 0.2f), hidden, child(0.1f, 0.2f)}, kCtx);
  EXPECT_FALSE(p[1].shown);
  EXPECT_EQ(p[1].rect, hidden.requested);
  // Only one gap of 50 px, or 0.1 units, lies between the two visible children; the hidden one
  // adds neither height nor spacing.
  EXPECT_NEAR(p[2].rect.max_y(), 0.5f - 0.2f - 0.1f, 1e-5);
  EXPECT_NEAR(flex_main_extent(f, {child(0.1f, 0.2f), hidden, child(0.1f, 0.2f)}, kCtx), 0.5f, 1e-5);

  // With nothing visible there is still one placement per child, so callers can go on matching by
  // index.
  p = flex_arrange(f, kBox, {hidden, hidden}, kCtx);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_FALSE(p[0].shown || p[1].shown);
  EXPECT_TRUE(flex_arrange(f, kBox, {}, kCtx).empty());
}

TEST(Flex, ColumnWidthsForEveryChild) {
  FlexLayout f = column(MainAlignment::Start, CrossAlignment::Stretch);
  f.padding_left = 10;
  f.padding_right = 10;
  ChildLayout narrow = child(0.1f, 0.1f);
  narrow.max_width = 100;
  // The hidden child gets a width as well, unlike in a row: 300 - 10 - 10 = 280 px.
  const auto w = flex_child_widths(f, 300, {child(0.1f, 0.1f), narrow, child(0.1f, 0.1f, 0, false)}, kCtx);
  EXPECT_EQ(w, (std::vector<std::optional<float>>{280.0f, 100.0f, 280.0f}));
  f.cross_alignment = CrossAlignment::Start;
  // Requested 0.1 units = 50 px; 2 units = 1000 px lowered to the 280 px available.
  EXPECT_EQ(flex_child_widths(f, 300, {child(0.1f, 0.1f), child(2.0f, 0.1f)}, kCtx),
            (std::vector<std::optional<float>>{50.0f, 280.0f}));
  // A row hands out its main-axis sizes: 50 px asked, the rest to the flexible one, none to a hidden one.
  FlexLayout row = column(MainAlignment::Start);
  row.spacing = 10;
  // Hidden children add no spacing, so the flexible child gets 300 - 10 - 50 = 240 px.
  EXPECT_EQ(VantrelRow(row).child_widths(300, {child(0.1f, 0.1f), child(0, 0.1f, 1), child(0.1f, 0.1f, 0, false)}, kCtx),
            (std::vector<std::optional<float>>{50.0f, 240.0f, std::nullopt}));
}

TEST(Flex, RowIsAsTallAsItsTallestContent) {
  using namespace vantrel_controller;
  auto c = controller_new(kCtx);
  FlexLayout across = column(MainAlignment::Start);
  across.padding_top = across.padding_bottom = 5;
  // The outer column stretches the row, which is itself inserted with an empty rectangle and so
  // has no width or height of its own to fall back on.
  const WidgetId outer = controller_insert_widget(*c, std::nullopt, kBox, {},
                                                  std::make_unique<VantrelColumn>(column(MainAlignment::Start, CrossAlignment::Stretch)));
  const WidgetId row = controller_insert_child(*c, outer, Rect{}, {}, std::make_unique<VantrelRow>(across));
  // The texts of a card: a column whose height comes only from its content.
  LayoutProps fill;
  fill.flex = 1;
  const WidgetId texts = controller_insert_child(*c, row, Rect{}, fill, std::make_unique<VantrelColumn>());
  LayoutProps line;
  // Equal limits fix the height at 30 px although the spacer is inserted with an empty rectangle.
  line.min_height = line.max_height = 30;
  const WidgetId text = controller_insert_child(*c, texts, Rect{}, line, std::make_unique<VantrelSpacer>());
  // This neighbour is 0.04 units or 20 px high, less than the 30 px of text, so the texts decide
  // the row's height.
  controller_insert_child(*c, row, Rect{0, 0, 0.2f, 0.04f}, {}, std::make_unique<VantrelSpacer>());

  EXPECT_NEAR(*controller_measure_content_height(*c, row, 500), 5 + 30 + 5, 1e-3);
  controller_ensure_layout(*c);
  // Neither the row nor the column inside it collapses to the height it was inserted with.
  EXPECT_NEAR(controller_entry(*c, row)->arranged_rect.height, 0.08f, 1e-5);
  // The row's 40 px are 0.08 units; without its two paddings of 5 px, 30 px or 0.06 units remain
  // for the texts.
  EXPECT_NEAR(controller_entry(*c, texts)->arranged_rect.height, 0.06f, 1e-5);
  EXPECT_NEAR(controller_entry(*c, text)->arranged_rect.height, 0.06f, 1e-5);
}

TEST(Flex, ColumnInControllerMeasuresAndPlacesChildren) {
  using namespace vantrel_controller;
  auto c = controller_new(kCtx);
  const WidgetId col = controller_insert_widget(*c, std::nullopt, kBox, {},
                                                std::make_unique<VantrelColumn>(FlexLayout::page_column()));
  LayoutProps fill;
  fill.flex = 1;
  const WidgetId a = controller_insert_child(*c, col, Rect{0, 0, 0.2f, 0.2f}, {}, std::make_unique<VantrelSpacer>());
  // The flexible child takes what is left: 1 - 0.04 paddings - 0.02 spacing - 0.2 for the first
  // child = 0.74 units.
  const WidgetId b = controller_insert_child(*c, col, Rect{0, 0, 0.2f, 0.2f}, fill, std::make_unique<VantrelSpacer>());
  controller_ensure_layout(*c);
  const Rect ra = controller_entry(*c, a)->arranged_rect, rb = controller_entry(*c, b)->arranged_rect;
  // Paddings 8/8/10/10 px and spacing 10 px around a stretched column.
  EXPECT_NEAR(ra.max_y(), 0.5f - 0.02f, 1e-5);
  // The side paddings of 8 px each make 16 px, or 0.032 units.
  EXPECT_NEAR(ra.width, 1.0f - 0.032f, 1e-5);
  EXPECT_NEAR(rb.max_y(), ra.min_y() - 0.02f, 1e-5);
  EXPECT_NEAR(rb.min_y(), -0.5f + 0.02f, 1e-5);
  // The column's content height: paddings, spacing and two base heights (px).
  EXPECT_NEAR(*controller_measure_content_height(*c, col, 500), 20 + 10 + 100 + 100, 1e-3);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_flex
