/*
 * Checks the virtual list without a view: which rows to mount for a visible range, filtering,
 * changes of count, row extents, selection and requests for more items. The last test covers the
 * scroll extent that the view uses to clamp its offset. Most cases build a fresh list through
 * make_list and read its public state directly, including the flags that tell a later sync what
 * has changed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vantrel_widgets/vantrelListView/scroll_extent.h"
#include "vantrel_widgets/vantrelListView/virtual_list/virtual_list.h"

namespace qim::vantrel_widgets::vantrel_list_view {
namespace {

// Rows are 44 high and the list adds a gap of 8, so uniform rows repeat every 52.
VirtualList make_list(std::uint64_t count, SelectionMode mode = SelectionMode::Single) {
  return VirtualList(count, [](std::uint64_t) { return RowDescription{}; }, 44.0f, mode);
}

std::vector<std::uint64_t> filtered_items(const VirtualList& v) {
  std::vector<std::uint64_t> out;
  for (std::uint64_t i = 0; i < v.filtered_count(); ++i) out.push_back(v.item_at(i));
  return out;
}

// Only the first four inputs are given, so initial rows and overscan keep their defaults: 12 rows
// before a layout, then two extra on both sides. Visible 5..14 gives 3..16, and 40..49 gives
// 38..51. A mounted range that already covers the margin is returned unchanged, so small scrolls
// cause no remounting.
TEST(MountedRange, FollowsTheVisibleRangeWithOverscan) {
  struct Case {
    const char* name;
    std::optional<ItemRange> visible, last_synced, mounted;
    std::uint64_t count;
    std::optional<ItemRange> want;
  } cases[] = {
      {"no items", ItemRange{0, 3}, std::nullopt, std::nullopt, 0, std::nullopt},
      {"initial rows before any layout", std::nullopt, std::nullopt, std::nullopt, 1000, ItemRange{0, 11}},
      {"initial rows limited to the count", std::nullopt, std::nullopt, std::nullopt, 5, ItemRange{0, 4}},
      {"covered with the margin is kept", ItemRange{0, 9}, std::nullopt, ItemRange{0, 11}, 1000, ItemRange{0, 11}},
      {"forward scroll leans ahead", ItemRange{5, 14}, ItemRange{0, 9}, ItemRange{0, 11}, 1000, ItemRange{3, 16}},
      {"backward scroll leans behind", ItemRange{40, 49}, ItemRange{45, 54}, ItemRange{43, 56}, 1000,
       ItemRange{38, 51}},
      {"a jump far away", ItemRange{500, 509}, ItemRange{0, 9}, ItemRange{0, 11}, 1000, ItemRange{498, 511}},
      {"end limited to the count", ItemRange{995, 999}, ItemRange{990, 994}, std::nullopt, 1000, ItemRange{993, 999}},
      {"a visible range past a shrunk list", ItemRange{50, 60}, std::nullopt, std::nullopt, 20, ItemRange{15, 19}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(list_mounted_range({c.visible, c.last_synced, c.mounted, c.count}), c.want);
  }
}

// A match is a substring anywhere in the text, so "app" finds "pineapple" too. Trimming includes
// the wide space U+3000, and a query left blank by trimming removes the filter instead of matching
// nothing.
TEST(VirtualList, SearchTrimsAndLowerCasesTheQuery) {
  auto texts = std::make_shared<const std::vector<std::string>>(
      std::vector<std::string>{"apple", "banana", "pineapple", "grape", "happy app"});
  struct Case {
    const char* query;
    std::vector<std::uint64_t> want;
  } cases[] = {
      {" ApP ", {0, 2, 4}},
      {"\u3000GRAPE\t", {3}},
      {"   ", {0, 1, 2, 3, 4}},
      {"", {0, 1, 2, 3, 4}},
      {"kiwi", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    auto v = make_list(5);
    v.search(c.query, texts);
    EXPECT_EQ(filtered_items(v), c.want);
    EXPECT_TRUE(v.rows_stale);
  }
}

TEST(VirtualList, SetCountKeepsTheActiveFilterAndDropsExtents) {
  auto texts = std::make_shared<const std::vector<std::string>>(
      std::vector<std::string>{"app a", "b", "app c", "d", "app e", "f"});
  // The texts cover six items while the list starts with four, so item 4, "app e", must stay out
  // until the count grows.
  auto v = make_list(4);
  v.set_extents({10, 20, 30, 40});
  v.search("app", texts);
  EXPECT_EQ(filtered_items(v), (std::vector<std::uint64_t>{0, 2}));
  // Cleared by hand so that the check below sees the flag raised by set_count and not by the
  // search.
  v.rows_stale = false;
  v.set_count(6);
  EXPECT_EQ(filtered_items(v), (std::vector<std::uint64_t>{0, 2, 4}));
  EXPECT_FALSE(v.has_extents());
  EXPECT_TRUE(v.rows_stale);
  v.search(" ", texts);
  EXPECT_EQ(v.filtered_count(), 6u);
}

TEST(VirtualList, SetCountCutsTheMountedRange) {
  auto v = make_list(100);
  v.mounted = ItemRange{40, 60};
  v.set_count(50);
  // The mounted range is cut at the new last item. With 30 items, 40..49 lies wholly past the end,
  // so nothing remains mounted.
  EXPECT_EQ(v.mounted, (ItemRange{40, 49}));
  v.set_count(30);
  EXPECT_FALSE(v.mounted);
  v.mounted = ItemRange{0, 5};
  v.cells.window->set({0, 6, 30, false, true});
  v.set_count(0);
  EXPECT_FALSE(v.mounted);
  EXPECT_EQ(v.cells.window->get(), ListWindow{});
}

TEST(VirtualList, RejectsInvalidExtents) {
  // One bad value rejects the whole set, and so does a length other than the item count; the list
  // then keeps its uniform rows.
  const std::vector<std::vector<float>> rejected = {
      {10, 0, 10}, {10, -1, 10}, {10, INFINITY, 10}, {10, NAN, 10}, {10, 10}};
  for (const auto& e : rejected) {
    auto v = make_list(3);
    v.set_extents(e);
    EXPECT_FALSE(v.has_extents());
    EXPECT_FALSE(v.extents_changed);
  }
  auto v = make_list(3);
  v.set_extents({10, 20, 30});
  EXPECT_TRUE(v.has_extents());
  // Offsets include the gap after each earlier row, giving 46 here, while the content length has
  // no gap after the last row: 60 + 2 * 8 = 76.
  EXPECT_EQ(v.offset_of(2), 10 + 8 + 20 + 8);
  EXPECT_EQ(v.content_length(), 10 + 20 + 30 + 16);
}

TEST(VirtualList, VisibleRangeFromOffsets) {
  struct Case {
    const char* name;
    std::optional<std::vector<float>> extents;
    float offset, viewport;
    std::uint64_t first, last;
  } cases[] = {
      {"uniform top", std::nullopt, 0, 520, 0, 9},      // pitch 52: 10 rows fill 520
      {"uniform scrolled", std::nullopt, 260, 520, 5, 14},
      {"uniform end", std::nullopt, 1e6f, 520, 99, 99},
      {"variable", std::vector<float>(100, 92.0f), 200, 100, 2, 2},  // pitch 100
      {"variable across", std::vector<float>(100, 92.0f), 250, 100, 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto v = make_list(100);
    if (c.extents) v.set_extents(*c.extents);
    // A row that merely touches the bottom edge is not counted: at offset 0 with a viewport of
    // 520, row 10 starts at exactly 520, so the range ends at 9. An offset far past the end
    // settles on the last row.
    const auto r = v.visible_range(c.offset, c.viewport);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, c.first);
    EXPECT_EQ(r->last, c.last);
    EXPECT_EQ(r->count, c.last - c.first + 1);
    EXPECT_EQ(r->total, 100u);
  }
}

TEST(VirtualList, SelectionModes) {
  struct Case {
    SelectionMode mode;
    std::vector<std::uint64_t> taps, want;
  } cases[] = {
      {SelectionMode::None, {1, 2}, {}},
      {SelectionMode::Single, {1, 2}, {2}},
      {SelectionMode::Multiple, {1, 2, 1}, {2}},
      {SelectionMode::Multiple, {3, 3}, {}},
  };
  for (const auto& c : cases) {
    auto v = make_list(10, c.mode);
    std::vector<std::uint64_t> reported;
    v.on_selection_changed = [&](std::vector<std::uint64_t> s) { reported = std::move(s); };
    // Single replaces the earlier choice, while Multiple toggles, so tapping 1, 2, 1 leaves 2 and
    // tapping 3 twice leaves nothing.
    for (auto t : c.taps) v.toggle_selection(t);
    EXPECT_EQ(v.selection(), c.want);
    if (c.mode != SelectionMode::None) { EXPECT_EQ(reported, c.want); }
  }
}

TEST(VirtualList, MoreRequestFiresOnceNearTheEnd) {
  auto v = make_list(100);
  v.more_enabled = true;
  const auto check = [&](std::uint64_t last) {
    // The check runs only while more_check is set and uses it up, so the helper arms it before
    // asking.
    v.more_check = true;
    return v.check_end_reached(VisibleRange{last - 9, last, 10, 100});
  };
  EXPECT_FALSE(check(92));  // 92 + 6 + 1 < 100
  EXPECT_TRUE(check(93));
  EXPECT_EQ(v.more_request, (MoreRequest{MoreRequest::Kind::After, 93, 100, 50, 84}));
  EXPECT_FALSE(check(95));  // pending until the application clears it
  v.more_request = {};
  // This calls the list directly, without arming it. The refused check above already used up
  // more_check, so clearing the request alone does not bring a new one.
  EXPECT_FALSE(v.check_end_reached(VisibleRange{86, 95, 10, 100})) << "a scroll seen while pending asks no more";
  v.more_loading = true;
  EXPECT_FALSE(check(95));
  v.more_loading = false;
  EXPECT_TRUE(check(95));

  auto empty = make_list(0);
  empty.more_enabled = empty.more_check = true;
  // An empty list has no visible range to measure, yet it still asks, with its own request kind.
  EXPECT_TRUE(empty.check_end_reached(std::nullopt));
  EXPECT_EQ(empty.more_request.kind, MoreRequest::Kind::Initial);
}

TEST(ScrollExtent, ClampsIntoItsBounds) {
  ScrollExtent e;
  e.set_total_length(300);
  EXPECT_EQ(e.scroll_to(500).new_offset, 300);
  EXPECT_TRUE(e.scroll_to(400).reached_max);
  const auto s = e.scroll_to(-20);
  EXPECT_EQ(s.old_offset, 300);
  EXPECT_EQ(s.new_offset, 0);
  EXPECT_EQ(s.delta, -300);
  e.scroll_to(250);
  e.set_total_length(100);
  EXPECT_EQ(e.offset(), 100);
  EXPECT_EQ(e.span(), 100);
  // A negative length puts the range below zero: the minimum becomes -50 and the offset is pulled
  // back to 0.
  e.set_total_length(-50);
  EXPECT_EQ(e.min_offset(), -50);
  EXPECT_EQ(e.offset(), 0);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_list_view
