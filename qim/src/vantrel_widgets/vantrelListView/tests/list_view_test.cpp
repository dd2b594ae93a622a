/*
 * Drives the list view through a real controller: which virtual rows are mounted while scrolling,
 * filtering, asking for more, overscroll, pull to refresh, painting, selection and stack mode.
 * MountedList joins a VirtualList to its view and records the items its builder was asked for. A
 * scroll goes through the controller and is followed by a layout, which brings the mounted range
 * up to date. Animation tests replace the view's clock and step it by hand, and the stack mode
 * tests call arrange_children() on a view without a controller.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelViewport/mounted_viewport_spacer.h"

namespace qim::vantrel_widgets::vantrel_list_view {
namespace {

using namespace vantrel_controller;

// 520 logical px high: rows of 44 with gaps of 8 put exactly ten rows in view.
constexpr Viewport kViewport{400.0f, 520.0f, 1.0f};

// The row builder captures `this` to fill `built`, so the object must stay where it was
// constructed for as long as the list can build rows.
struct MountedList {
  std::unique_ptr<VantrelController> c = controller_new(kViewport);
  VirtualListRef list;
  WidgetId id = 0;
  std::vector<std::uint64_t> built;

  explicit MountedList(std::uint64_t count) {
    list = std::make_shared<VirtualList>(
        count,
        [this](std::uint64_t item) {
          built.push_back(item);
          return RowDescription{std::make_unique<vantrel_viewport::MountedViewportSpacer>(), item};
        },
        44.0f, SelectionMode::Single);
    id = controller_insert_widget(*c, std::nullopt, Rect{0, 0, 2, 2}, {}, VantrelListView::with_virtual_list(list));
    // The list learns the id of its view only after the insertion returns it, and before the first
    // layout, which mounts the rows.
    list->list_view = id;
    controller_ensure_layout(*c);
  }
  VantrelListView& view() { return *controller_widget_as<VantrelListView>(*c, id); }
  ListWindow window() const { return list->cells.window->get(); }
  std::optional<ItemRange> mounted() const { return list->mounted; }
  // Scrolls by logical px.
  void scroll(float px) {
    // The controller scrolls in window units, 2 for the full height, so 520 px is 2 units.
    // Positive px move towards the end.
    controller_scroll_widget(*c, id, px * 2.0f / kViewport.height);
    controller_ensure_layout_if_dirty(*c);
  }
};

TEST(ListView, MountsTheFirstRowsThenFollowsTheVisibleRange) {
  MountedList m(1000);
  // Ten rows are visible, 0 to 9, and two more are mounted beyond them. There is no such margin
  // before item 0.
  EXPECT_EQ(m.mounted(), (ItemRange{0, 11}));
  ASSERT_TRUE(m.view().published_range());
  EXPECT_EQ(*m.view().published_range(), (VisibleRange{0, 9, 10, 1000}));
  EXPECT_EQ(m.window(), (ListWindow{0, 12, 1000, false, true}));
  // Twelve rows and the trailing spacer.
  EXPECT_EQ(controller_children_of(*m.c, m.id).size(), 13u);
  // 1000 rows at a pitch of 52 px, less the gap that the last row doesn't have, less the 520 px in
  // view: 51472.
  EXPECT_EQ(m.view().extent().max_offset(), 1000 * 52 - 8 - 520);

  m.built.clear();
  m.scroll(5 * 52);
  EXPECT_EQ(*m.view().published_range(), (VisibleRange{5, 14, 10, 1000}));
  // An offset of 260 px puts row 5 at the top, and two extra rows on each side give 3 to 16.
  EXPECT_EQ(m.mounted(), (ItemRange{3, 16}));
  // Only the rows entering the range were built; rows 0..2 were removed.
  EXPECT_EQ(m.built, (std::vector<std::uint64_t>{12, 13, 14, 15, 16}));
  EXPECT_EQ(controller_children_of(*m.c, m.id).size(), 14u + 2u);
  ASSERT_TRUE(m.list->leading_spacer);
  EXPECT_NEAR(controller_entry(*m.c, *m.list->leading_spacer)->assigned_rect.height,
              kViewport.px_to_units_y(3 * 52 - 8), 1e-5);
}

// Steps of 470 px stay below one viewport, and 1200 of them cover 564000 px, more than the 519472
// px the list can scroll. The last steps therefore push against the end.
TEST(ListView, WheelingThroughALongListKeepsFewRowsMounted) {
  MountedList m(10000);
  m.c->wheel_scroll = true;
  std::size_t most = 0;
  for (int step = 0; step < 1200; ++step) {
    m.scroll(470.0f);
    // The count includes the spacers, and it is sampled after each step because a leak of rows
    // could be hidden by looking only at the end.
    most = std::max(most, controller_children_of(*m.c, m.id).size());
  }
  EXPECT_LE(most, 22u);
  ASSERT_TRUE(m.view().published_range());
  EXPECT_EQ(m.view().published_range()->last, 9999u);
  EXPECT_EQ(m.mounted()->last, 9999u);
  // With the last item mounted nothing is left below to stand in for.
  EXPECT_FALSE(m.list->trailing_spacer);
}

// The query matches despite its spaces and letter case, leaving the ten items 3, 13 up to 93. The
// mounted range counts positions among the matches, 0 to 9, while the builder still receives the
// original item numbers.
TEST(ListView, FilterRebuildsRowsAndEmptyListsShowTheirMessage) {
  MountedList m(100);
  auto texts = std::make_shared<std::vector<std::string>>();
  for (int i = 0; i < 100; ++i) texts->push_back(i % 10 == 3 ? "app " + std::to_string(i) : "other");
  m.list->search(" ApP ", texts);
  // search() is called on the list rather than through the view, so the view is marked dirty by
  // hand before the layout.
  controller_mark_dirty(*m.c, m.id);
  controller_ensure_layout(*m.c);
  EXPECT_EQ(m.window().total, 10u);
  EXPECT_EQ(m.mounted(), (ItemRange{0, 9}));
  EXPECT_EQ(m.built.back(), 93u);

  EXPECT_FALSE(m.view().is_empty());
  EXPECT_EQ(m.view().empty_text(), "No Results");
  m.list->search("kiwi", texts);
  m.list->empty_request = 1;
  controller_mark_dirty(*m.c, m.id);
  controller_ensure_layout(*m.c);
  EXPECT_TRUE(m.view().is_empty());
  EXPECT_FALSE(m.mounted());
  // An empty result leaves neither rows nor spacers.
  EXPECT_TRUE(controller_children_of(*m.c, m.id).empty());
}

TEST(ListView, TheEndAsksForMoreOncePerArrival) {
  MountedList m(100);
  m.list->more_enabled = true;
  // 5200 px is beyond the largest offset, 100 * 52 - 8 - 520 = 4672, so this lands on the end.
  m.scroll(100 * 52);
  EXPECT_EQ(m.list->more_request.kind, MoreRequest::Kind::After);
  // The request is cleared by hand so that a second one would show.
  m.list->more_request = {};
  m.scroll(-0.3f);
  m.scroll(0.3f);
  EXPECT_EQ(m.list->more_request.kind, MoreRequest::Kind::None) << "a rounding-sized move is no new arrival";
  m.scroll(-600);
  EXPECT_EQ(m.list->more_request.kind, MoreRequest::Kind::None) << "far from the end";
  m.scroll(600);
  EXPECT_EQ(m.list->more_request.kind, MoreRequest::Kind::After);
}

TEST(ListView, WheelPastTheTopStretchesAndSpringsBack) {
  MountedList m(50);
  Instant now{};
  // The clock reads the local `now`, so wheel steps and advance_animation() share one timeline
  // that moves only when the test moves it.
  m.view().clock = [&] { return now; };
  m.c->wheel_scroll = true;
  m.scroll(-500.0f);
  EXPECT_NEAR(m.view().stretch(), -32.0f, 1e-4);  // clamped to 96, then 96 x 48 / 144
  ASSERT_TRUE(m.view().next_deadline());
  now += std::chrono::milliseconds(140);
  m.view().advance_animation(now, kViewport);
  // Half of the 280 ms has passed, and (1 - 0.5)^3 = 0.125 of the stretch is left, 4 px.
  EXPECT_NEAR(m.view().stretch(), -32.0f * 0.125f, 1e-4);
  now += std::chrono::milliseconds(140);
  m.view().advance_animation(now, kViewport);
  EXPECT_EQ(m.view().stretch(), 0.0f);
  EXPECT_FALSE(m.view().next_deadline());
}

TEST(ListView, DragOverscrollIsTakenBackBeforeTheContentMoves) {
  MountedList m(50);
  m.view().scroll_gesture_begin();
  m.scroll(-48.0f);
  EXPECT_NEAR(m.view().stretch(), -24.0f, 1e-4);  // 48 x 48 / 96
  m.scroll(30.0f);
  // Taking back works on the raw pull, not on the visible stretch: 48 - 30 leaves 18, shown as
  // about 13 px.
  EXPECT_NEAR(m.view().stretch(), -18.0f * 48.0f / 66.0f, 1e-4);
  EXPECT_EQ(m.view().extent().offset(), 0.0f);
  m.scroll(30.0f);
  EXPECT_EQ(m.view().stretch(), 0.0f);
  // The remaining 18 px of pull use up part of the 30, and only the other 12 move the content.
  EXPECT_NEAR(m.view().extent().offset(), 12.0f, 1e-3);
}

// With refresh enabled, a pull at the top opens the refresh band instead of stretching the list.
// The raw pull of 112 + 40 = 152 gives progress 152 * 112 / 264 = 64.5, past the threshold of 64,
// so the callback runs once on release. After 240 ms the band rests at 52 px.
TEST(ListView, DragPullAtTheTopRefreshesOnce) {
  MountedList m(50);
  Instant now{};
  m.view().clock = [&] { return now; };
  int calls = 0;
  m.view().enable_refresh([&](DoneFlag) { ++calls; }, 64.0f, 112.0f);
  EXPECT_TRUE(m.view().accepts_drag_scroll());
  m.view().scroll_gesture_begin();
  m.scroll(-112.0f);
  EXPECT_NEAR(m.view().refresh()->progress(), 56.0f, 1e-3);
  EXPECT_EQ(m.view().stretch(), 0.0f);
  m.scroll(-40.0f);
  EXPECT_GE(m.view().refresh()->progress(), 64.0f);
  m.view().scroll_gesture_end(false, now);
  EXPECT_EQ(calls, 1);
  now += std::chrono::milliseconds(240);
  m.view().advance_animation(now, kViewport);
  EXPECT_EQ(m.view().refresh()->progress(), 52.0f);
  ASSERT_TRUE(m.view().next_deadline());  // ticks while refreshing
}

TEST(ListView, DrawsThePullIndicatorAndTheOverscrollPill) {
  const LayoutContext ctx{kViewport.width, kViewport.height, kViewport.scale};
  MountedList m(50);
  m.view().enable_refresh([](DoneFlag) {}, 64.0f, 112.0f);
  m.view().scroll_gesture_begin();
  m.scroll(-112.0f);  // progress 56: 21 of 24 spokes
  DisplayList pulled;
  m.view().render(pulled, Rect{0, 0, 2, 2}, ctx);
  EXPECT_EQ(pulled.vertices.size(), 21u * 4u);
  m.view().scroll_gesture_end(false, Instant{});

  MountedList end(50);
  end.view().scroll_gesture_begin();
  // 50 rows allow 2072 px of scrolling. The other 2928 px become overscroll, which the rubber band
  // reduces to about 47 px.
  end.scroll(5000.0f);
  ASSERT_GT(end.view().stretch(), 1.0f);
  DisplayList stretched;
  end.view().render(stretched, Rect{0, 0, 2, 2}, ctx);
  // The pill is recognised by its width of 32 px and by a lower edge above the bottom of the list.
  const bool pill = std::any_of(stretched.boxes.begin(), stretched.boxes.end(), [&](const BoxPrimitive& b) {
    return std::abs(b.rect.width - ctx.px_to_units_x(32.0f)) < 1e-5f && b.rect.min_y() > -1.0f;
  });
  EXPECT_TRUE(pill);
}

// The builder gives each row the id item * 10, so ids and item numbers can't be confused: tapping
// item 2 selects 20, while the tile's own action records 2. In Multiple mode a second tap
// deselects the row, and the action runs again.
TEST(ListView, TappedTilesToggleTheVirtualSelectionAndRunTheirOwnAction) {
  auto c = controller_new(kViewport);
  // A tile's own action (a row that opens what it names) runs beside the selection.
  auto opened = std::make_shared<std::vector<std::uint64_t>>();
  auto list = std::make_shared<VirtualList>(
      30,
      [opened](std::uint64_t item) {
        auto tile = std::make_unique<vantrel_list_tile::VantrelListTile>();
        tile->on_tap = std::make_shared<std::function<void()>>([opened, item] { opened->push_back(item); });
        return RowDescription{std::move(tile), item * 10};
      },
      44.0f, SelectionMode::Multiple);
  const WidgetId id = controller_insert_widget(*c, std::nullopt, Rect{0, 0, 2, 2}, {}, VantrelListView::with_virtual_list(list));
  controller_ensure_layout(*c);
  ASSERT_GE(list->mounted_row_table.size(), 3u);
  EXPECT_EQ(list->mounted_row_table[2].first, 20u);
  auto* tile = controller_widget_as<vantrel_list_tile::VantrelListTile>(*c, list->mounted_row_table[2].second);
  ASSERT_TRUE(tile);
  const Rect local = controller_entry(*c, list->mounted_row_table[2].second)->local_rect();
  EXPECT_TRUE(tile->tap(0, 0, local, kViewport));
  EXPECT_EQ(list->selection(), std::vector<std::uint64_t>{20});
  EXPECT_TRUE(tile->is_selected());
  EXPECT_TRUE(controller_widget(*c, id)->take_redraw_request());
  tile->tap(0, 0, local, kViewport);
  EXPECT_TRUE(list->selection().empty());
  EXPECT_FALSE(tile->is_selected());
  EXPECT_EQ(*opened, (std::vector<std::uint64_t>{2, 2}));
}

// The anchor is the first item of the row at the top, together with the distance scrolled into
// that row. Item 9 moves from y 330 to y 440 and the 15 px are kept, giving 455. The published
// range starts at 8 because items 8 and 9 now share that row.
TEST(ListView, StackModeKeepsTheAnchorRowOnAWidthChange) {
  // Plain children of 100 px in a 500 x 400 px window; 1 px = 0.004 / 0.005 units.
  const LayoutContext wide{500, 400, 1}, narrow{340, 400, 1};
  VantrelListView v;
  v.row_spacing = 10;
  ASSERT_TRUE(v.set_stack_mode(StackMode{{}, 120, 200, 8}));
  std::vector<ChildLayout> kids(30);
  for (auto& k : kids) k.requested = Rect{0, 0, 0.1f, 100 * 0.005f};
  const Rect full{0, 0, 2, 2};
  auto p = *v.arrange_children(full, kids, wide);  // 3 columns: rows of 110 px pitch
  EXPECT_NEAR(p[1].rect.width, 161.33f * 0.004f, 1e-4);
  v.scroll_by_drag(2 * 345.0f / 400, wide);  // offset 345: row 3 (items 9..11) from y 330, 15 px into it
  EXPECT_NEAR(v.extent().offset(), 345.0f, 1e-3);
  p = *v.arrange_children(full, kids, narrow);  // 2 columns: item 9 now on row 4 at y 440
  EXPECT_NEAR(v.extent().offset(), 455.0f, 1e-3);
  ASSERT_TRUE(v.published_range());
  EXPECT_EQ(v.published_range()->first, 8u);
}

TEST(ListView, ANewStackModeOfTheSameKindReplacesTheOldOne) {
  // 500 px wide: three columns of 161.33 px, unless an item takes the whole row.
  const LayoutContext wide{500, 400, 1};
  VantrelListView v;
  ASSERT_TRUE(v.set_stack_mode(StackMode{{}, 120, 200, 8}));
  std::vector<ChildLayout> kids(4);
  for (auto& k : kids) k.requested = Rect{0, 0, 0.1f, 100 * 0.005f};
  const Rect full{0, 0, 2, 2};
  auto p = *v.arrange_children(full, kids, wide);
  EXPECT_NEAR(p[0].rect.width, 161.33f * 0.004f, 1e-4);
  // An equal mode reports no change; the next call differs only in its full-width items and must
  // still count as one.
  EXPECT_FALSE(v.set_stack_mode(StackMode{{}, 120, 200, 8}));
  ASSERT_TRUE(v.set_stack_mode(StackMode{{0}, 120, 200, 8}));
  p = *v.arrange_children(full, kids, wide);
  EXPECT_NEAR(p[0].rect.width, 500 * 0.004f, 1e-4);
  EXPECT_NEAR(p[1].rect.width, 161.33f * 0.004f, 1e-4);
  EXPECT_LT(p[1].rect.y, p[0].rect.y) << "the first item has a row of its own";
  ASSERT_TRUE(v.set_stack_mode(StackMode{{0}, 300, 400, 8}));
  p = *v.arrange_children(full, kids, wide);
  // Two columns would need 2 * 300 + 8 = 608 px. The single column stops at 400 px, though the
  // list is 500 px wide.
  EXPECT_NEAR(p[1].rect.width, 400 * 0.004f, 1e-4) << "one column of the widest item";
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_list_view
