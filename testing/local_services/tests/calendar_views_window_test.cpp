// The calendar pages of `./scripts/run --local` in a real window: each page
// left alone draws nothing, the day page scrolled to its evening shows the
// evening's events without being chosen again, and a month too short for a
// day's events says that more are there. The week page, which the view
// chooser does not offer, is the one a start restores when it was the last
// page viewed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "local_settings/settings_record.h"
#include "local_settings/settings_store.h"
#include "testing/local_services/tests/local_window_run.h"
#include "vantrel_app/native/file_secure_storage.h"

namespace tavik::testing {
namespace {

class CalendarViewsWindowRun : public LocalServicesWindowRun {
 protected:
  // Saturated pixels in the column at `x` between `top` and `bottom`: the
  // event boxes' fills (the lines, texts and grounds are greys).
  int event_pixels(int x, int top, int bottom) const {
    int n = 0;
    for (int dy = top; dy < bottom; ++dy) {
      const Rgb p = pixel(x, dy);
      n += std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 100;
    }
    return n;
  }

  // Rewrites the stopped run's remembered page in its own sealed storage, as
  // the program keeps it (the data and state folders the run was given).
  bool remember_page(const LocalAppRun& run, qim_app_shared::local_settings::LastViewedPage page) {
    namespace ls = qim_app_shared::local_settings;
    ::setenv("XDG_DATA_HOME", (run.dir / "data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    qim::vantrel_app::native::FileSecureStorage storage;
    auto bytes = storage.read(ls::kLocalSettingsKey);
    if (!bytes || !*bytes) return false;
    auto settings = ls::read_settings_record(**bytes);
    if (!settings) return false;
    settings->last_viewed_page = page;
    return storage.write(ls::kLocalSettingsKey, ls::write_settings_record(*settings)).has_value();
  }
};

TEST_F(CalendarViewsWindowRun, IdlePagesDrawNothingTheDaysEveningScrollsIntoViewAndFullCellsCountTheRest) {
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));

  const FrameCounts month = idle_frames(app);
  EXPECT_EQ(month.host, 0) << "the idle month runs frames";
  EXPECT_EQ(month.drawn, 0) << "the idle month draws";

  // The day page, scrolled to its end (16:35 to midnight), against the same
  // hours after the page was chosen again: a scroll moves what the first
  // paint put there, so nothing may be missing from it.
  ASSERT_TRUE(choose_view(kDayEntryY)) << "no day page";
  wheel_down(40);
  screenshot("day-evening");
  const int column = width / 2, body_top = 170, body_bottom = height - 70;
  const int scrolled = event_pixels(column, body_top, body_bottom);
  // Today's demo ends with an evening walk from 20:00 to 21:00: its box and
  // its title are on the scrolled page.
  const auto walk_titled = [&] {
    for (const std::string& text : shown()) {
      if (text.find("Evening walk") != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_GE(scrolled, 40) << "no event drawn in the day's evening (see screenshots/day-evening.png)";
  EXPECT_TRUE(walk_titled()) << "the evening's event is not titled (see screenshots/day-evening.png)";
  const FrameCounts day = idle_frames(app);
  EXPECT_EQ(day.host, 0) << "the idle day page runs frames";
  EXPECT_EQ(day.drawn, 0) << "the idle day page draws";
  ASSERT_TRUE(choose_view(kMonthEntryY));
  ASSERT_TRUE(choose_view(kDayEntryY));
  wheel_down(40);
  EXPECT_NEAR(scrolled, event_pixels(column, body_top, body_bottom), 4)
      << "the evening's events showed only after the day page was chosen again (see screenshots/day-evening.png)";
  EXPECT_TRUE(walk_titled()) << "the evening's event is not titled after the page was chosen again";

  for (const auto& [entry, name] : {std::pair{kYearEntryY, "year"}, std::pair{kAgendaEntryY, "agenda"}}) {
    ASSERT_TRUE(choose_view(entry)) << "no " << name << " page";
    const FrameCounts idle = idle_frames(app);
    EXPECT_EQ(idle.host, 0) << "the idle " << name << " page runs frames";
    EXPECT_EQ(idle.drawn, 0) << "the idle " << name << " page draws";
  }

  // A month shorter by almost half: its rows hold two lanes, fewer than a
  // working day's events whatever today's demo week holds, so cells count
  // what they leave out in the secondary text colour below their bars.
  ASSERT_TRUE(choose_view(kMonthEntryY));
  constexpr int kShort = 520, kGridTop = 121, kBottomBar = 61;
  run_command("xdotool windowsize " + window + " " + std::to_string(width) + " " + std::to_string(kShort));
  const Rgb more{0x70, 0x7A, 0x85};
  const auto counted_cells = [&] {
    int cells = 0;
    const int row_height = (kShort - kBottomBar - kGridTop) / 6;
    for (int row = 0; row < 6; ++row) {
      const int top = kGridTop + row * row_height, bottom = top + row_height;
      for (int c = 0; c < 7; ++c) {
        bool found = false;
        for (int dy = top + 26; dy < bottom && !found; ++dy) {
          for (int dx = width * c / 7 + 4; dx < width * c / 7 + 40 && !found; ++dx) found = pixel(dx, dy).near(more, 14);
        }
        cells += found;
      }
    }
    return cells;
  };
  const bool counted = wait_until([&] { return counted_cells() > 0; }, 20s);
  screenshot("month-more");
  EXPECT_TRUE(counted) << "no cell says that more events are there (see screenshots/month-more.png)";

  // Restarted with the week page as the last one viewed, the signed-in
  // start lands on it; left alone, it draws nothing.
  ASSERT_TRUE(app.stop());
  ASSERT_TRUE(remember_page(app, qim_app_shared::local_settings::LastViewedPage::calendar_week));
  LocalAppRun again;
  again.dir = app.dir;
  again.start(dir / "state");
  driven = &again;
  const StopsAtEnd stop_at_end{again};
  ASSERT_TRUE(find_window(again)) << "no window after the restart";
  ASSERT_TRUE(again.wait_idle());
  screenshot("week");
  ASSERT_FALSE(pixel(20, 103).near(kMonthWeekdayBand, 8)) << "the start showed the month (see screenshots/week.png)";
  const FrameCounts week = idle_frames(again);
  EXPECT_EQ(week.host, 0) << "the idle week page runs frames (see screenshots/week.png)";
  EXPECT_EQ(week.drawn, 0) << "the idle week page draws (see screenshots/week.png)";
}

}  // namespace
}  // namespace tavik::testing
