/*
 * Drives a searchable dropdown through a working controller and overlay runtime. `OpenList` opens
 * the dialog with a tap; the cases then search, tap rows or press the button, and read the
 * dropdown's cell, the recorded changes and the overlay entries. An opened, filtered or dismissed
 * dialog shows up in the widgets only after `step`, which the helpers call after each input.
 */
#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_widgets::vantrel_dropdown {
namespace {

namespace vc = vantrel_controller;
namespace rt = vantrel_overlay::runtime;
using vantrel_list_view::VantrelListView;
using vantrel_list_view::VirtualList;

std::vector<DropdownOption> options(std::initializer_list<std::pair<const char*, bool>> labels) {
  std::vector<DropdownOption> out;
  for (const auto& [label, enabled] : labels) out.push_back(DropdownOption{.value = label, .label = label, .enabled = enabled});
  return out;
}

// A searchable dropdown in a window of the given logical size, its list dialog opened.
struct OpenList {
  std::array<float, 2> window;
  std::unique_ptr<vc::VantrelController> c;
  rt::OverlayHandle overlays = rt::overlay_runtime_new();
  WidgetId id = 0;
  std::vector<DropdownSelection> changes;

  OpenList(std::vector<DropdownOption> list, std::int32_t selected, bool keep = true,
           std::array<float, 2> size = {800, 600})
      : window(size), c(vc::controller_new({size[0], size[1], 1})) {
    VantrelDropdown d = VantrelDropdown().with_options(std::move(list)).with_overlay(overlays);
    d.searchable = true;
    d.keep_selection = keep;
    d.label = "City";
    *d.selected = selected;
    d.on_change = std::make_shared<DropdownChange>();
    // The callback captures `this`, so an OpenList has to stay where it was constructed.
    d.on_change->callback = [this](const DropdownSelection& s) { changes.push_back(s); };
    id = vc::controller_insert_widget(*c, std::nullopt, Rect{0, 0.8f, 0.5f, 0.1f}, {},
                                      std::make_unique<VantrelDropdown>(std::move(d)));
    vc::controller_ensure_layout(*c);
    // Taps the field's centre, the same point its Rect was given above, once layout has run.
    EXPECT_TRUE(vc::controller_tap_widget(*c, id, {0, 0.8f}));
    step();
  }
  // The frame build brings the widgets in line with the open overlays; layout then has to follow
  // so that they get bounds to tap.
  void step() {
    rt::overlay_build_frame(overlays, *c);
    vc::controller_ensure_layout(*c);
  }
  VantrelDropdown& dropdown() { return *vc::controller_widget_as<VantrelDropdown>(*c, id); }
  template <typename T>
  std::vector<WidgetId> all_of() {
    // With no overlay open the result is empty, so `list` and `search` throw from `at(0)` instead
    // of reading a closed dialog. Only the first overlay is searched.
    std::vector<WidgetId> ids, out;
    if (overlays.runtime->entries.empty()) return out;
    vc::controller_collect_subtree(*c, overlays.runtime->entries[0].root, ids);
    for (WidgetId w : ids)
      if (vc::controller_widget_as<T>(*c, w)) out.push_back(w);
    return out;
  }
  VirtualList& list() { return *vc::controller_widget_as<VantrelListView>(*c, all_of<VantrelListView>().at(0))->virtual_list(); }
  void search(const std::string& text) {
    // Calls the field's change handler directly, without simulating keys.
    vc::controller_widget_as<vantrel_text_input::VantrelTextInput>(*c, all_of<vantrel_text_input::VantrelTextInput>().at(0))
        ->on_change(text);
    step();
  }
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    VirtualList& l = list();
    // Each filtered position must have a mounted row or `at` throws, so the lists used here are
    // short.
    for (std::uint64_t p = 0; p < l.filtered_count(); ++p) {
      auto* tile = vc::controller_widget_as<vantrel_list_tile::VantrelListTile>(*c, l.mounted_row_table.at(p).second);
      out.push_back(tile ? tile->title : "?");
    }
    return out;
  }
  bool tap(WidgetId w) {
    const auto b = vc::controller_widget_bounds(*c, w);
    const bool handled = b && vc::controller_tap_widget(*c, w, {b->x, b->y});
    step();
    return handled;
  }
  void tap_row(std::size_t position) { EXPECT_TRUE(tap(list().mounted_row_table.at(position).second)); }
  // Found by its label: no case sets a confirm text, so this depends on the dropdown's default
  // being "OK". Answers 0 when there is no such button.
  WidgetId confirm() {
    for (WidgetId b : all_of<vantrel_button::VantrelButton>())
      if (vc::controller_widget_as<vantrel_button::VantrelButton>(*c, b)->label == "OK") return b;
    return 0;
  }
  rt::LogicalRect root() {
    // The assigned rect is normalised, so `window` has to match the size the controller was made
    // with.
    return rt::from_normalised(vc::controller_entry(*c, overlays.runtime->entries.at(0).root)->assigned_rect, window);
  }
};

TEST(DropdownList, SearchTrimsAndFoldsCaseAndKeepsListOrder) {
  // The names are deliberately not in alphabetical order, so a list that sorted its rows would
  // fail.
  OpenList f(options({{"Berlin", true}, {"Bern", true}, {"Bergen", true}}), -1);
  ASSERT_EQ(f.overlays.runtime->entries.size(), 1u);
  using Names = std::vector<std::string>;
  EXPECT_EQ(f.shown(), (Names{"Berlin", "Bern", "Bergen"}));
  f.search(" BER ");
  EXPECT_EQ(f.shown(), (Names{"Berlin", "Bern", "Bergen"}));
  // Matches inside the word, not just at its start.
  f.search("lin");
  EXPECT_EQ(f.shown(), (Names{"Berlin"}));
  f.search("");
  EXPECT_EQ(f.shown(), (Names{"Berlin", "Bern", "Bergen"}));
}

TEST(DropdownList, SearchFoldsCaseBeyondAscii) {
  OpenList f(options({{"ÉVORA", true}, {"Évian", true}, {"Oslo", true}}), -1);
  // Lowering ASCII letters alone would leave the É of "ÉVORA" as it is, and the query would miss
  // it.
  f.search("év");
  EXPECT_EQ(f.shown(), (std::vector<std::string>{"ÉVORA", "Évian"}));
}

TEST(DropdownList, DisabledOptionsAreLeftOutAndTheChoiceIsHighlighted) {
  OpenList f(options({{"Oslo", true}, {"Rome", false}, {"Lima", true}}), 2);
  EXPECT_EQ(f.shown(), (std::vector<std::string>{"Oslo", "Lima"}));
  // The dropdown holds option index 2, but with Rome left out Lima is row 1.
  EXPECT_EQ(f.list().selection(), std::vector<std::uint64_t>{1});

  // Index 1 names the disabled Rome, which has no row to highlight.
  OpenList off(options({{"Oslo", true}, {"Rome", false}, {"Lima", true}}), 1);
  EXPECT_TRUE(off.list().selection().empty());
}

TEST(DropdownList, RowsOnlyMarkThePickAndTheButtonAppliesIt) {
  OpenList f(options({{"Oslo", true}, {"Rome", false}, {"Lima", true}}), -1);
  // Row 1 is Lima, option 2. The pick must not reach the dropdown's own cell yet.
  f.tap_row(1);
  EXPECT_EQ(f.list().selection(), std::vector<std::uint64_t>{1});
  EXPECT_EQ(*f.dropdown().selected, -1);
  EXPECT_TRUE(f.changes.empty());
  f.search("zzz");  // matches nothing; the earlier pick stays pending
  EXPECT_TRUE(f.shown().empty());
  ASSERT_TRUE(f.tap(f.confirm()));
  EXPECT_TRUE(f.overlays.runtime->entries.empty());
  EXPECT_EQ(*f.dropdown().selected, 2);
  ASSERT_EQ(f.changes.size(), 1u);
  EXPECT_EQ(f.changes[0].option.label, "Lima");
  // The callback reports the option index, not the row tapped.
  EXPECT_EQ(f.changes[0].index, 2);
}

TEST(DropdownList, DismissingOrConfirmingNothingLeavesTheDropdownAlone) {
  OpenList dismissed(options({{"Oslo", true}, {"Lima", true}}), 0);
  dismissed.tap_row(1);
  // The tapped row lives only in the pending cell, so dismissing drops it and option 0 stays
  // chosen.
  rt::overlay_dismiss_top(dismissed.overlays);
  dismissed.step();
  EXPECT_TRUE(dismissed.overlays.runtime->entries.empty());
  EXPECT_EQ(*dismissed.dropdown().selected, 0);
  EXPECT_TRUE(dismissed.changes.empty());

  // Pending is still -1, so the button closes the dialog without a change.
  OpenList untouched(options({{"Oslo", true}, {"Lima", true}}), -1);
  ASSERT_TRUE(untouched.tap(untouched.confirm()));
  EXPECT_TRUE(untouched.overlays.runtime->entries.empty());
  EXPECT_TRUE(untouched.changes.empty());

  // With `keep_selection` off the callback still receives the option, but the cell stays at -1.
  OpenList not_kept(options({{"Oslo", true}, {"Lima", true}}), -1, false);
  not_kept.tap_row(0);
  ASSERT_TRUE(not_kept.tap(not_kept.confirm()));
  EXPECT_EQ(*not_kept.dropdown().selected, -1);
  ASSERT_EQ(not_kept.changes.size(), 1u);
  EXPECT_EQ(not_kept.changes[0].option.label, "Oslo");
}

TEST(DropdownList, DialogWidthFollowsTheWindowWithinItsLimits) {
  struct Case {
    float window, width;
  } cases[] = {{1000, 420}, {300, 276}, {200, 220}};
  // The margins take 24 px: 300 leaves 276, 1000 leaves 976 and is capped at 420, and 200 leaves
  // 176, which the minimum raises to 220 even though that exceeds the window.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.window);
    OpenList f(options({{"Oslo", true}, {"Lima", true}}), -1, true, {k.window, 700});
    const rt::LogicalRect r = f.root();
    EXPECT_NEAR(r.width, k.width, 0.01f);
    EXPECT_LE(r.height, 520.0f);
  }
  OpenList low(options({{"Oslo", true}}), -1, true, {800, 300});
  // Here the window, not the 520 limit, bounds the height; the 0.01 absorbs rounding from the
  // normalised rect.
  EXPECT_LE(low.root().height, 300.0f - 24.0f + 0.01f);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_dropdown
