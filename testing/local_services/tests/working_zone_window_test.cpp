// The working time zone through `./scripts/run --local`, as a user meets it:
// after the settings page has shown the account's calendar settings (its
// working time zone among them), an event saved with "+" on a past day
// shows at the hour it was given, and the month reloaded after the save
// shows every other event at its hour and every all-day event in its day.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {


class WorkingZoneWindowRun : public LocalServicesWindowRun {
 protected:
  int row_height() const { return (kMonthGridBottom - kMonthGridTop) / kMonthRows; }
  int column_width() const { return width / kMonthColumns; }
  // A cell below its day number, inset from its borders.
  std::vector<std::uint32_t> cell(int index) const {
    const int row = index / kMonthColumns, column = index % kMonthColumns;
    return display->grab(x(column * column_width() + 4), y(kMonthGridTop + row * row_height() + 20), column_width() - 8,
                         row_height() - 24);
  }
  std::vector<std::vector<std::uint32_t>> grid() const {
    std::vector<std::vector<std::uint32_t>> out;
    for (int i = 0; i < kMonthRows * kMonthColumns; ++i) out.push_back(cell(i));
    return out;
  }
  bool month_shown() const { return pixel(20, 103).near(kMonthWeekdayBand, 8); }
  bool dimmed() const { return !pixel(20, 103).near(kMonthWeekdayBand, 24); }
  // Today's cell, the one grid cell on a warm fill; none while no such cell shows.
  std::optional<int> today_index() const {
    std::optional<int> found;
    for (int i = 0; i < kMonthRows * kMonthColumns; ++i) {
      const Rgb p = pixel((i % kMonthColumns) * column_width() + 6, kMonthGridTop + (i / kMonthColumns) * row_height() + 6);
      if (p.r > p.g + 8 && p.g > p.b + 8) {
        if (found) return std::nullopt;
        found = i;
      }
    }
    return found;
  }
  // The timed events' labels the month shows ("09:00 Stand-up").
  std::set<std::string> timed_labels() const {
    std::set<std::string> out;
    for (const std::string& text : shown()) {
      const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
      if (text.size() > 6 && digit(0) && digit(1) && text[2] == ':' && digit(3) && digit(4) && text[5] == ' ') {
        out.insert(text);
      }
    }
    return out;
  }
};

TEST_F(WorkingZoneWindowRun, AnEventSavedAfterTheSettingsWereShownLeavesEveryOtherEventAtItsHour) {
  record_shown_texts();
  hold_answers_of({"HAPI_LoadHorlaneEventWindows"});
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));

  // The settings' calendar tab, loaded, then the month again.
  ASSERT_TRUE(open_drawer_entry(kSettingsEntry, [&] {
    return pixel(207, 133).near(kSwitchOn, 24) || pixel(620, 133).near(kSwitchOn, 24);
  }));
  ASSERT_TRUE(click_until(620, 103, [&] { return pixel(620, 133).near(kSwitchOn, 24); }));
  ASSERT_TRUE(wait_until([&] { return pixel(770, 300).near(kSwitchOn, 24); }, 30s))
      << "the calendar settings did not load";
  ASSERT_TRUE(open_drawer_entry(kCalendarEntry, [&] { return month_shown(); }));
  ASSERT_TRUE(wait_until([&] { return timed_labels().size() > 20 && today_index(); }, 60s))
      << "the month shows no timed events or no today";
  app.wait_idle(2s, 60s);
  const auto month = grid();
  const std::set<std::string> before = timed_labels();

  // The latest past day before yesterday with an empty spot, or else yesterday.
  const int today = *today_index();
  const auto empty_at = [&](int dx, int dy) {
    const Rgb p = pixel(dx, dy);
    return p.r > 235 && p.g > 235 && p.b > 235;
  };
  std::optional<int> day;
  for (int i = today - 2; i >= 0 && !day; --i) {
    const int cx = (i % kMonthColumns) * column_width() + column_width() / 2;
    const int cy = kMonthGridTop + (i / kMonthColumns + 1) * row_height() - 12;
    if (empty_at(cx, cy) && empty_at(cx, cy - 10) && empty_at(cx - 20, cy) && empty_at(cx + 20, cy)) day = i;
  }
  if (!day && today >= 1) day = today - 1;
  ASSERT_TRUE(day) << "the month shows no past day";
  // A click on the day chooses it; "+" adds an event to it.
  const int row = *day / kMonthColumns, column = *day % kMonthColumns;
  click(column * column_width() + column_width() / 2, kMonthGridTop + (row + 1) * row_height() - 12);
  app.wait_idle();
  ASSERT_TRUE(click_until(796, 942, [&] { return dimmed(); })) << "no Add Event";
  app.wait_idle();
  click(400, 408);  // the title field; the times stay 09:00 to 10:00
  const std::string title = "Walk at nine";
  run_command("xdotool type --delay 10 '" + title + "'");
  app.wait_idle_but_caret();
  screenshot("working-zone-add-event");

  // Saved, the month loads its events again; what it shows once that load
  // is answered and drawn is read back.
  const Hold reload = arm("HAPI_LoadHorlaneEventWindows");
  click(604, 740);  // Save
  ASSERT_TRUE(wait_until([&] { return reload.arrived(); }, 60s)) << "the save was not followed by a load";
  reload.release();
  ASSERT_TRUE(wait_until([&] { return !dimmed(); }, 60s)) << "the editor stayed open";
  wait_until([&] { return timed_labels().size() > before.size(); }, 30s);
  app.wait_idle(2s, 60s);
  screenshot("working-zone-saved");

  const std::set<std::string> after = timed_labels();
  std::string lost;
  for (const auto& label : before) {
    if (!after.count(label)) lost += "\n  " + label;
  }
  EXPECT_TRUE(lost.empty()) << "the month no longer shows these events at their hour"
                            << " (see screenshots/working-zone-saved.png):" << lost;
  EXPECT_TRUE(after.count("09:00 " + title)) << "the saved event does not show at 09:00";
  // Every week but the one the event went into looks as it did: an all-day
  // event still fills its own day.
  const auto now = grid();
  std::vector<int> changed;
  for (int i = 0; i < kMonthRows * kMonthColumns; ++i) {
    if (i / kMonthColumns != row && now[i] != month[i]) changed.push_back(i);
  }
  EXPECT_TRUE(changed.empty()) << changed.size() << " day cells outside the saved week changed, the first at row "
                               << (changed.empty() ? 0 : changed[0] / kMonthColumns) << " column "
                               << (changed.empty() ? 0 : changed[0] % kMonthColumns)
                               << " (see screenshots/working-zone-saved.png)";
}

}  // namespace
}  // namespace tavik::testing
