// Dana and Robin, each in a window of `./scripts/run --local` on a display
// of their own, share calendars and see each other's changes without
// touching their windows: Robin's "Team", shared with Dana by the demo,
// stays in her drawer; Dana shares her "Family" with Robin through the
// sharing dialog and his month fills with its events; an event made in one
// window shows in the other. Dana's "Personal", shared as Free/Busy, fills
// Robin's month with busy blocks that tell no titles, and each is told of
// the other's share in their notifications. Driven from outside with xdotool, seen through
// the displays' pixels; how soon a change reached the other window is the
// time from the services' stored create to the chip on the other screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/local_services/tests/two_window_run.h"

namespace tavik::testing {
namespace {

const Rgb kFamilyColour{0xF4, 0x51, 0x1E};
const Rgb kPersonalColour{0x42, 0x85, 0xF4};

// The month grid: 6 rows of 7 day cells below the weekday band.

class SharingWindowRun : public TwoWindowRun {
 protected:
  /// Pixels of the month grid near `colour`: more of them means another chip.
  int grid_pixels(const Rgb& colour) const {
    int count = 0;
    for (const Rgb& p : display->area(left, top + kMonthGridTop, width, 6 * kMonthRowHeight)) count += p.near(colour, 20);
    return count;
  }

  /// The calendar drawer is in: its close cross shows where the app bar
  /// beneath holds nothing.
  bool calendar_drawer_open() const { return ink(504, 22, 516, 36); }

  bool white(int dx, int dy) const {
    const Rgb p = pixel(dx, dy);
    return p.r > 235 && p.g > 235 && p.b > 235;
  }

  /// The day cells with room at their foot in this window: (row, column).
  /// The foot is blank across the whole cell: a full cell's "+N more" sits
  /// there at its left.
  std::vector<std::pair<int, int>> roomy_cells() const {
    std::vector<std::pair<int, int>> out;
    const int column_width = width / 7;
    const auto blank_foot = [&](int left, int cy) {
      for (int x = left + 6; x < left + column_width - 6; x += 3) {
        if (!white(x, cy) || !white(x, cy - 10)) return false;
      }
      return true;
    };
    for (int r = 0; r < 6; ++r) {
      for (int c = 1; c < 6; ++c) {
        if (blank_foot(c * column_width, kMonthGridTop + (r + 1) * kMonthRowHeight - 12)) out.emplace_back(r, c);
      }
    }
    return out;
  }

  /// A day cell with room for another chip in both windows, so that a new
  /// event pushes no other chip out of either; the driven side stays.
  std::optional<std::pair<int, int>> roomy_in_both() {
    Side* driving = current;
    use(dana);
    const auto danas = roomy_cells();
    use(robin);
    const auto robins = roomy_cells();
    use(*driving);
    for (const auto& cell : danas) {
      if (std::find(robins.begin(), robins.end(), cell) != robins.end()) return cell;
    }
    return std::nullopt;
  }

  /// Adds an all-day event titled `title` on the day `cell` through its
  /// "New" and the editor, in the editor's calendar number `calendar` (none:
  /// the one it offers). True once the services stored it.
  bool add_event(std::pair<int, int> cell, const std::string& title, std::optional<int> calendar = {}) {
    const auto [row, column] = cell;
    const int column_width = width / 7;
    const int press_x = column * column_width + column_width / 2, press_y = kMonthGridTop + (row + 1) * kMonthRowHeight - 12;
    // A long press selects the day; its "New" sits over the cell's top.
    const int new_x = column * column_width + 24, new_y = kMonthGridTop + row * kMonthRowHeight + 27;
    select_day(press_x, press_y, new_x, new_y);
    const Rgb band{0xE6, 0xEE, 0xFB};
    const auto editor_open = [&] { return !pixel(20, 103).near(band, 24); };
    if (!click_until(new_x, new_y, editor_open)) return false;
    driven->wait_idle();
    if (calendar) {
      click(414, 318);  // the calendar picker atop Details, then its row
      driven->wait_idle();
      click(414, 367 + 39 * *calendar);
      driven->wait_idle();
    }
    click(400, 408);  // the title field
    run_command("xdotool type --delay 10 '" + title + "'");
    click(604, 740);  // Save
    return wait_until([&] { return created(title).has_value(); }, 60s);
  }

  /// The stored create of the event titled `title`.
  std::optional<JournaledCall> created(const std::string& title) const {
    for (const auto& call : journaled_calls()) {
      if (call.envelope.req == "HAPI_CreateEvent" && call.envelope.p3.size() > 1 && call.envelope.p3[1] == title) {
        return call;
      }
    }
    return std::nullopt;
  }

  /// `author` adds an event titled `title` (in the editor's calendar number
  /// `calendar`) to a day with room in both months, and `viewer`'s month
  /// shows another chip in `colour` without a touch, within the product's 3 s
  /// of the create reaching the services. The stored create, when saved.
  std::optional<JournaledCall> expect_change_shown(Side& author, Side& viewer, const std::string& title,
                                                   const Rgb& colour, std::optional<int> calendar) {
    use(author);
    author.run->wait_idle();
    const auto cell = roomy_in_both();
    if (!cell) {
      ADD_FAILURE() << "no day cell with room in both months";
      return std::nullopt;
    }
    use(viewer);
    const int before = grid_pixels(colour);
    use(author);
    if (!add_event(*cell, title, calendar)) {
      ADD_FAILURE() << title << ": not saved";
      return std::nullopt;
    }
    const auto made = created(title);
    use(viewer);
    // When the viewer's screen first showed the chip, on the services'
    // clock: the time from the stored create to the change seen.
    std::int64_t shown_ms = 0;
    const auto chip_shown = [&] {
      if (grid_pixels(colour) <= before + 300) return false;
      shown_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
      return true;
    };
    EXPECT_TRUE(wait_until(chip_shown, 60s)) << title << ": not shown";
    std::string name = title;  // "Robin-live-change"
    std::replace(name.begin(), name.end(), ' ', '-');
    screenshot("sharing-two-windows-" + name);
    if (shown_ms != 0) {
      const std::int64_t seen_after = shown_ms - made->at_ms;
      RecordProperty(name + "-ms", std::to_string(seen_after));
      EXPECT_LE(seen_after, 3000) << title << ": the other window showed the change late";
    }
    return made;
  }

  /// A dialog dims the drawer beside it; the picker over it dims the dialog's edge.
  bool sharing_dialog_open() const { return !white(700, 600) && white(300, 650); }

  /// In the open sharing dialog: "Add", Robin first among the contacts,
  /// "Add"; his row then stands in the share list.
  void stage_robin() {
    driven->wait_idle();
    const auto robin_offered = [&] { return !white(215, 560) && ink(309, 387, 376, 400); };
    ASSERT_TRUE(click_until(256, 348, robin_offered)) << "the contact picker does not offer Robin";
    click(414, 402);
    driven->wait_idle();
    const auto robin_staged = [&] { return white(215, 560) && ink(260, 375, 330, 390); };
    ASSERT_TRUE(click_until(504, 687, robin_staged)) << "Robin was not added to the share list";
  }

  /// The texts of the last frame Robin's window drew.
  std::set<std::string> shown_texts_of_robin() {
    Side* driving = current;
    use(robin);
    auto texts = shown();
    use(*driving);
    return texts;
  }

  /// Whether the journal holds a request `op`.
  bool journaled(const std::string& op) const {
    for (const auto& call : journaled_calls()) {
      if (call.envelope.req == op) return true;
    }
    return false;
  }
};

TEST_F(SharingWindowRun, ASharedCalendarsEventsAndChangesReachTheOtherWindowWhileTheSharedListStays) {
  start_both();
  if (HasFatalFailure()) return;
  // Robin's month: his team's events, nothing of Dana's family yet.
  ASSERT_TRUE(wait_until([&] { return grid_pixels(kTeamColour) > 0; }, 60s)) << "Robin's month shows no team events";
  EXPECT_EQ(grid_pixels(kFamilyColour), 0);

  // Dana's calendar drawer lists Robin's team under "Calendars shared with you".
  use(dana);
  ASSERT_TRUE(wait_until([&] { return grid_pixels(kTeamColour) > 0; }, 60s)) << "Dana's month shows no team events";
  // Its box, in the open drawer: the month beneath can hold a chip of the
  // team's colour at that point, depending on the day the run starts.
  const auto shared_team_listed = [&] { return calendar_drawer_open() && pixel(534, 364).near(kTeamColour, 24); };
  ASSERT_TRUE(click_until(797, 63, shared_team_listed)) << "Dana's drawer does not list the shared team";
  // She shares her family calendar with Robin: its menu, "Share", "Add",
  // Robin first among her contacts, "Add", then "Save".
  driven->wait_idle();  // the drawer has slid in
  const auto menu_open = [&] { return ink(600, 271, 655, 283); };  // "Edit Calendar", right of the rows' names
  ASSERT_TRUE(click_until(701, 230, menu_open)) << "no calendar menu";
  const auto dialog_open = [&] { return sharing_dialog_open(); };
  if (!click_until(613, 316, dialog_open)) {
    screenshot("sharing-two-windows-no-dialog");
    FAIL() << "no sharing dialog (see screenshots/sharing-two-windows-no-dialog.png)";
  }
  ASSERT_NO_FATAL_FAILURE(stage_robin());
  click(346, 348);  // Save
  ASSERT_TRUE(wait_until([&] { return journaled("HAPI_BatchApplyCalendarAccess"); }, 60s)) << "nothing saved";
  screenshot("sharing-two-windows-dana-shared");
  ASSERT_TRUE(click_until(544, 747, [&] { return !dialog_open(); })) << "the sharing dialog stays open";
  ASSERT_TRUE(click_until(510, 30, [&] { return !shared_team_listed(); })) << "the drawer stays open";

  // Robin's month fills with the family's events without a touch.
  use(robin);
  EXPECT_TRUE(wait_until([&] { return grid_pixels(kFamilyColour) > 0; }, 60s))
      << "Robin's month shows none of the shared calendar's events";
  robin.run->wait_idle();
  screenshot("sharing-two-windows-robin-family");

  // An event Robin adds to his team shows in Dana's month, and one Dana
  // adds to the family in Robin's.
  expect_change_shown(robin, dana, "Robin live change", kTeamColour, std::nullopt);
  const auto danas = expect_change_shown(dana, robin, "Dana live change", kFamilyColour, 2);
  if (danas) {
    EXPECT_EQ(danas->envelope.p3.at(0), "5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0003");
  }

  // After all these syncs Dana's drawer still lists the calendar shared with her.
  use(dana);
  EXPECT_TRUE(click_until(797, 63, shared_team_listed)) << "the shared team left Dana's drawer";
  screenshot("sharing-two-windows-dana-drawer");
}

TEST_F(SharingWindowRun, AFreeBusyShareShowsBusyBlocksInTheOtherMonthAndTellsTheOtherAccount) {
  start_both();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(wait_until([&] { return grid_pixels(kTeamColour) > 0; }, 60s)) << "Robin's month shows no team events";
  EXPECT_EQ(grid_pixels(kPersonalColour), 0) << "Robin's month shows Dana's Personal before she shares it";

  // Dana shares her Personal calendar with Robin as Free/Busy: its menu,
  // "Share", "Add", Robin, "Add", his row's menu, "Free/Busy", then "Save".
  use(dana);
  ASSERT_TRUE(wait_until([&] { return grid_pixels(kTeamColour) > 0; }, 60s)) << "Dana's month shows no team events";
  const auto drawer_listed = [&] { return calendar_drawer_open() && pixel(534, 364).near(kTeamColour, 24); };
  ASSERT_TRUE(click_until(797, 63, drawer_listed)) << "Dana's drawer does not open";
  driven->wait_idle();
  const auto menu_open = [&] { return ink(600, 183, 655, 195); };  // "Edit Calendar" under Personal's row
  ASSERT_TRUE(click_until(701, 142, menu_open)) << "no calendar menu";
  const auto dialog_open = [&] { return sharing_dialog_open(); };
  ASSERT_TRUE(click_until(613, 228, dialog_open)) << "no sharing dialog";
  ASSERT_NO_FATAL_FAILURE(stage_robin());
  const auto menu_shown = [&] { return ink(640, 520, 700, 536); };  // "Free/Busy", last of the levels
  ASSERT_TRUE(click_until(593, 390, menu_shown)) << "Robin's row has no permission menu";
  click(670, 528);
  driven->wait_idle();
  click(346, 348);  // Save
  const auto saved = [&]() -> std::optional<JournaledCall> {
    for (const auto& call : journaled_calls()) {
      if (call.envelope.req == "HAPI_BatchApplyCalendarAccess") return call;
    }
    return std::nullopt;
  };
  ASSERT_TRUE(wait_until([&] { return saved().has_value(); }, 60s)) << "nothing saved";
  const JournaledCall share = *saved();
  ASSERT_FALSE(share.envelope.p4.empty());
  EXPECT_EQ(share.envelope.p4[0].at(4), "freebusy") << "the share went with another permission";
  ASSERT_TRUE(click_until(544, 747, [&] { return !dialog_open(); })) << "the sharing dialog stays open";
  ASSERT_TRUE(click_until(510, 30, [&] { return !drawer_listed(); })) << "the drawer stays open";

  // Robin's month shows a busy block in Personal's colour for Dana's
  // events, without a touch and within 3 s of the share being stored.
  use(robin);
  std::int64_t shown_ms = 0;
  const auto blocks_shown = [&] {
    if (grid_pixels(kPersonalColour) < 300) return false;
    shown_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
    return true;
  };
  const bool blocks = wait_until(blocks_shown, 30s);
  screenshot("sharing-free-busy-robin-month");
  ASSERT_TRUE(blocks) << "Robin's month shows no busy block of the shared calendar";
  RecordProperty("free-busy-shown-ms", std::to_string(shown_ms - share.at_ms));
  EXPECT_LE(shown_ms - share.at_ms, 3000) << "the busy blocks came late";
  // The blocks say "Busy" and none of the events' words: Dana's evening
  // walk today is a time and "Busy" in Robin's month.
  robin.run->wait_idle();
  const auto texts = shown_texts_of_robin();
  EXPECT_TRUE(texts.count("20:00 Busy")) << "no busy block at the evening walk's time";
  EXPECT_FALSE(texts.count("20:00 Evening walk") || texts.count("Evening walk")) << "a busy block tells its title";

  // Robin's notifications say that Dana shared Personal.
  const auto told = [&] {
    const auto now = shown_texts_of_robin();
    const bool by_dana = std::any_of(now.begin(), now.end(), [](const std::string& t) {
      return t.starts_with("Modified by Dana Demo on ");
    });
    return now.count("Calendar Shared") && now.count("Personal") && by_dana;
  };
  ASSERT_TRUE(click_until(32, 942, told)) << "Robin's notifications do not tell of Dana's share";
  screenshot("sharing-free-busy-robin-notified");

  // Dana's own list tells, among the calendar's changes, that Robin shared his team.
  use(dana);
  const auto dana_told = [&] {
    const auto now = shown();
    return now.count("Calendar Shared") && now.count("Team") &&
           std::any_of(now.begin(), now.end(), [](const std::string& t) { return t.starts_with("Modified by Robin Vale on "); });
  };
  EXPECT_TRUE(click_until(32, 942, dana_told)) << "Dana's notifications do not tell of Robin's share";
}

}  // namespace
}  // namespace tavik::testing
