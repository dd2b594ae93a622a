/*
 * Checks the pure box layout, then one tile driven by direct pointer, tap and focus calls, and
 * last content mounted through a controller. The layout tests work in px from the tile's top left
 * corner, while the pointer and tap tests use a box centred on 0 that is 0.2 units high, so a y of
 * 0.3 or 0.5 lies outside. A tap reaches both the shared selection and the tile's own callback,
 * and the tests look at each.
 */
#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"

namespace qim::vantrel_widgets::vantrel_list_tile {
namespace {

TEST(ListTileLayout, ExtraLinesShareTheHeightBelowTheTitle) {
  TileLayoutInput in;
  in.width = 300;
  in.height = 88;
  in.extra_lines = 3;
  // The title's centre is 8 + 9 = 17 and the step is (88 - 8 - 8 - 18) / 3 = 18, so the last line
  // ends 8 px above the bottom.
  const auto l = list_tile_layout(in);
  ASSERT_TRUE(l.title);
  EXPECT_EQ(l.title->centre_y(), 17);
  ASSERT_EQ(l.extra_lines.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(l.extra_lines[k].centre_y(), 17 + 18.0f * (k + 1));
  EXPECT_EQ(l.extra_lines[0].left, 8);  // from the left padding, not the text start
}

TEST(ListTileLayout, RightHandValueWidth) {
  struct Case {
    const char* name;
    std::optional<float> fraction;
    float measured, want;
  } cases[] = {
      {"short value takes its width", std::nullopt, 50, 50},
      {"long value capped at 40 %", std::nullopt, 500, 0.4f * (272 - 10)},
      {"fraction set", 0.75f, 500, 0.75f * (272 - 10)},
  };
  // Text runs from 14 to 286, which is 272 px; less the gap of 10 px, 262 remain to share. The cap
  // gives 104.8 px and the fraction 0.75 gives 196.5, whatever the measured width.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TileLayoutInput in;
    in.width = 300;
    in.height = 44;
    in.has_subtitle = true;
    in.value_width_fraction = c.fraction;
    in.subtitle_measured_width = c.measured;
    const auto l = list_tile_layout(in);
    ASSERT_TRUE(l.subtitle && l.title);
    EXPECT_NEAR(l.subtitle->width, c.want, 1e-3);
    EXPECT_NEAR(l.subtitle->right(), 286, 1e-3);
    EXPECT_NEAR(l.title->right(), 286 - c.want - 10, 1e-3);
  }
}

TEST(ListTileLayout, NoRoomMeansNoText) {
  TileLayoutInput in;
  in.width = 90;
  in.height = 44;
  in.chevron = in.has_icon = in.has_swatch = true;
  // The chevron leaves a right edge of 76 - 26 = 50, while icon, swatch and their gaps push the
  // text start to 72, so both text boxes stay unset.
  const auto l = list_tile_layout(in);
  EXPECT_TRUE(l.chevron && l.icon && l.swatch);
  EXPECT_FALSE(l.title);
  EXPECT_FALSE(l.subtitle);
}

TEST(ListTile, TapsJoinTheSelection) {
  const LayoutContext ctx{400, 400, 1};
  const Rect box{0, 0, 1, 0.2f};
  struct Case {
    std::uint8_t mode;
    std::vector<WidgetId> before, after;
  } cases[] = {{1, {3, 4}, {7}}, {2, {3, 7}, {3}}, {2, {3}, {3, 7}}, {0, {3}, {3}}};
  // Mode 1 replaces both ids with 7, mode 2 removes 7 or appends it at the end, and mode 0 leaves
  // the list as it was.
  for (const auto& c : cases) {
    VantrelListTile t;
    t.own_id = 7;
    t.selection = std::make_shared<ListSelection>();
    t.selection->mode = c.mode;
    t.selection->selected = c.before;
    int taps = 0;
    t.on_tap = std::make_shared<std::function<void()>>([&] { ++taps; });
    EXPECT_FALSE(t.tap(0, 0.5f, box, ctx));  // outside
    EXPECT_TRUE(t.tap(0, 0, box, ctx));
    EXPECT_EQ(t.selection->selected, c.after);
    // With mode 0 nothing is marked changed, yet the tap is consumed and the tile's own callback
    // runs.
    EXPECT_EQ(t.selection->changed, c.mode != 0);
    EXPECT_EQ(taps, 1);
  }
}

// A tile that acts on a tap is a stop of the keys (Enter taps it) and
// rings itself while focused; one that does nothing is no stop.
TEST(ListTile, ATileThatActsOnATapTakesTheFocusAndShowsIt) {
  const LayoutContext ctx{400, 400, 1};
  const Rect box{0, 0, 1, 0.2f};
  struct Case {
    const char* name;
    bool taps, selects, hosts;
  } cases[] = {
      {"a row that opens", true, false, false},
      {"a row of a selection", false, true, false},
      {"a row hosting its box", true, false, true},
      {"a row that does nothing", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VantrelListTile t;
    t.hosts_child = c.hosts;
    if (c.taps) t.on_tap = std::make_shared<std::function<void()>>([] {});
    // The mode stays 0 here: having a selection at all makes the tile a stop.
    if (c.selects) t.selection = std::make_shared<ListSelection>();
    const bool stop = c.taps || c.selects;
    EXPECT_EQ(t.is_focusable(), stop);
    if (!stop) continue;
    DisplayList rest;
    t.render(rest, box, ctx);
    EXPECT_TRUE(t.set_focused(true));
    DisplayList focused;
    t.render(focused, box, ctx);
    EXPECT_GT(focused.boxes.size(), rest.boxes.size()) << "no ring";
    if (!c.hosts) continue;
    // The hosted box stands back from the edge, where the ring is drawn.
    ChildLayout child;
    child.requested = box;
    const auto placed = t.arrange_children(box, {child}, ctx);
    ASSERT_TRUE(placed && placed->size() == 1);
    EXPECT_LT((*placed)[0].rect.width, box.width);
    EXPECT_LT((*placed)[0].rect.height, box.height);
  }
}

TEST(ListTile, PressAndHoverFollowThePointer) {
  const LayoutContext ctx{400, 400, 1};
  const Rect box{0, 0, 1, 0.2f};
  VantrelListTile t;
  EXPECT_TRUE(t.pointer_down(0, 0, box, ctx));
  EXPECT_TRUE(t.hovered() && t.pressed());
  // Moving off the tile drops the press as well as the hover.
  EXPECT_TRUE(t.pointer_moved(0, 0.3f, box, ctx));
  EXPECT_FALSE(t.hovered() || t.pressed());
  t.pointer_moved(0, 0, box, ctx);
  EXPECT_FALSE(t.pointer_up(0, 0, box, ctx));  // not consumed: the tap follows
  EXPECT_TRUE(t.hovered());
  EXPECT_FALSE(t.pressed());
  EXPECT_TRUE(t.pointer_leave());
  EXPECT_FALSE(t.pointer_down(0, 0.3f, box, ctx));
}

TEST(ListTile, MountContentOnlyIntoHostingTiles) {
  auto c = vantrel_controller::controller_new({400, 400, 1});
  auto plain = std::make_unique<VantrelListTile>();
  auto hosting = std::make_unique<VantrelListTile>();
  hosting->hosts_child = true;
  const WidgetId a = vantrel_controller::controller_insert_widget(*c, std::nullopt, Rect{0, 0, 1, 1}, {}, std::move(plain));
  const WidgetId b = vantrel_controller::controller_insert_widget(*c, std::nullopt, Rect{0, 0, 1, 1}, {}, std::move(hosting));
  // Refused for a tile without hosts_child and for an id neither tile has; the hosting tile ends
  // up with exactly the one child.
  EXPECT_FALSE(list_tile_mount_content(*c, a, std::make_unique<VantrelListTile>(), {}));
  EXPECT_FALSE(list_tile_mount_content(*c, 999, std::make_unique<VantrelListTile>(), {}));
  const auto child = list_tile_mount_content(*c, b, std::make_unique<VantrelListTile>(), {});
  ASSERT_TRUE(child);
  EXPECT_EQ(vantrel_controller::controller_children_of(*c, b), std::vector<WidgetId>{*child});
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_list_tile
