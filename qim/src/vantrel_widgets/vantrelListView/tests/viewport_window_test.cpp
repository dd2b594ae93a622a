/*
 * Checks how a ViewportWindow turns the published visible range into item positions, and that
 * reset clears what was mounted. The range and window cells are written by hand here, taking the
 * place of a layout and a sync, and current_range is then read back.
 */
#include <gtest/gtest.h>

#include <limits>

#include "vantrel_controller/controller_table.h"
#include "vantrel_widgets/vantrelListView/viewport_window.h"
#include "vantrel_widgets/vantrelViewport/mounted_viewport_spacer.h"

namespace qim::vantrel_widgets::vantrel_list_view {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// A window cell holding items means the published positions are used as they are. With an empty
// window they are offsets from the first mounted item: 1..3 with 40 mounted first gives 41..43.
// The result is limited to count - 1, and the addition must stop at the maximum, since kMax - 1 +
// 5 would wrap round to 3.
TEST(ViewportWindow, CurrentRangeFollowsThePublishedRange) {
  struct Case {
    const char* name;
    std::uint64_t count;
    std::optional<VisibleRange> published;
    std::uint64_t window_items;
    std::optional<ItemRange> mounted;
    std::optional<ItemRange> want;
  } cases[] = {
      {"no items", 0, VisibleRange{0, 3, 4, 0}, 0, std::nullopt, std::nullopt},
      {"nothing published", 50, std::nullopt, 0, std::nullopt, std::nullopt},
      {"mounted window: positions as published", 50, VisibleRange{3, 7, 5, 50}, 8, ItemRange{20, 27}, ItemRange{3, 7}},
      {"limited to the last item", 10, VisibleRange{6, 30, 25, 10}, 4, std::nullopt, ItemRange{6, 9}},
      {"empty window counts from the first mounted", 100, VisibleRange{1, 3, 3, 100}, 0, ItemRange{40, 45},
       ItemRange{41, 43}},
      {"empty window, never mounted", 100, VisibleRange{1, 3, 3, 100}, 0, std::nullopt, ItemRange{1, 3}},
      {"saturates instead of wrapping", 100, VisibleRange{5, 6, 2, 100}, 0, ItemRange{kMax - 1, kMax},
       ItemRange{99, 99}},
  };
  for (const Case& k : cases) {
    ViewportWindow w(k.count);
    EXPECT_EQ(w.initial_rows, 12u);
    EXPECT_EQ(w.margin, 2u);
    w.cells.range->set(k.published);
    w.cells.window->set(ListWindow{0, k.window_items, k.count, false, false});
    w.mounted = k.mounted;
    EXPECT_EQ(w.current_range(), k.want) << k.name;
    // current_range also stores its answer in w.range, which is what reset later has to clear.
    EXPECT_EQ(w.range, k.want) << k.name;
  }
}

TEST(ViewportWindow, ResetRemovesSpacersAndItemsAndEmptiesTheWindow) {
  auto c = vantrel_controller::controller_new({800, 600, 1});
  const WidgetId parent = vantrel_controller::controller_insert_widget(
      *c, std::nullopt, Rect{0, 0, 1, 1}, {}, std::make_unique<vantrel_viewport::MountedViewportSpacer>());
  ViewportWindow w(30);
  // The spacer calls create a widget under the parent and record it in the given slot, so the two
  // spacers and three items make the five children counted below.
  vantrel_viewport::sync_viewport_spacer(*c, parent, w.leading_spacer, 1, 0.2f);
  vantrel_viewport::sync_viewport_spacer(*c, parent, w.trailing_spacer, 1, 0.3f);
  for (int i = 0; i < 3; ++i) {
    w.mounted_items.push_back(vantrel_controller::controller_insert_child(
        *c, parent, Rect{0, 0, 1, 0.1f}, {}, std::make_unique<vantrel_viewport::MountedViewportSpacer>()));
  }
  w.mounted = ItemRange{10, 12};
  w.cells.window->set(ListWindow{10, 3, 30, true, true});
  w.cells.range->set(VisibleRange{0, 1, 2, 30});
  ASSERT_EQ(vantrel_controller::controller_children_of(*c, parent).size(), 5u);
  // The window holds three items, so 0..1 comes back unshifted although mounting starts at 10. The
  // call also fills w.range, which gives the check after reset something to prove.
  ASSERT_EQ(w.current_range(), (ItemRange{0, 1}));

  w.reset(*c);
  EXPECT_TRUE(vantrel_controller::controller_children_of(*c, parent).empty());
  EXPECT_FALSE(w.leading_spacer);
  EXPECT_FALSE(w.trailing_spacer);
  EXPECT_TRUE(w.mounted_items.empty());
  EXPECT_FALSE(w.mounted);
  EXPECT_FALSE(w.range);
  // Only the window cell returns to its default; the published range survives the reset, and the
  // last check relies on that.
  EXPECT_EQ(w.cells.window->get(), ListWindow{});
  // With nothing mounted any more, positions count from the first item again.
  EXPECT_EQ(w.current_range(), (ItemRange{0, 1}));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_list_view
