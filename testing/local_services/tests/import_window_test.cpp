// The calendar import in the real window of `./scripts/run --local`: the
// calendar drawer's import button, the loading dialog, the form, "Google
// Calendar" with the loopback Google's consent page, the picker's "Import
// demo", a new calendar, the review of the record the import leaves out,
// "Import rest", the finished import, the new calendar in the drawer and its
// events on the month page; and an import whose application is
// killed while the services hold back the answer to its upload, resumed
// after a restart. The services' stored state is read afterwards.
//
// Where a state shows is read from the display: the dialogs are light over
// the dimmed page, so the light spots at a few places of the window tell the
// form, the picker, the review and the progress dialogs apart; a button's
// label is dark when it is enabled and grey when not. Offsets are from the
// window's top-left corner at its opening size.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "testing/fake_calendar/fake_row_columns.h"
#include "testing/local_services/local_services.h"
#include "testing/local_services/tests/local_window_run.h"
#include "testing/local_services/tests/stand_in_browser.h"

namespace tavik::testing {
namespace {

namespace fs = std::filesystem;

const Rgb kWeekdayBand{0xE6, 0xEE, 0xFB};
// The new calendar's colour, the form's default.
const Rgb kNewCalendar{0x61, 0x95, 0xD2};
const std::string kCalendarName = "Imported demo";

class ImportWindowRun : public LocalServicesWindowRun {
 protected:
  bool light(int dx, int dy) const {
    const Rgb p = pixel(dx, dy);
    return p.r + p.g + p.b > 3 * 236;
  }
  // A label in the box around (cx, cy) drawn in dark ink: an enabled button's.
  bool label_dark(int cx, int cy) const {
    int darkest = 255;
    for (int dx = cx - 30; dx <= cx + 30; dx += 1) {
      for (int dy = cy - 6; dy <= cy + 6; dy += 2) {
        const Rgb p = pixel(dx, dy);
        darkest = std::min(darkest, (p.r + p.g + p.b) / 3);
      }
    }
    return darkest < 110;
  }

  // The screens, each by spots only it leaves light (the import dialog's top
  // with its data statement, its lower body, the picker's title, a centred
  // progress dialog).
  bool form_shown() const { return light(414, 260) && light(180, 620); }
  bool picker_shown() const { return light(414, 352) && !light(414, 260) && !light(180, 620); }
  bool review_shown() const { return light(414, 300) && light(180, 650) && !light(414, 260); }
  bool progress_shown() const {
    return light(414, 420) && !light(414, 352) && !light(414, 260) && !light(180, 650);
  }
  // Which of the import's progress dialog's Close, Cancel import and Resume
  // are enabled. The dialog keeps the width of the text it opened with: wide
  // for a saved import's text, with the three buttons in one row; narrow for
  // a running import's, with Resume in a row of its own.
  struct Buttons {
    bool close, cancel, resume;
    bool operator==(const Buttons&) const = default;
  };
  bool progress_buttons_are(Buttons want) const {
    if (!progress_shown()) return false;
    const Buttons wide{label_dark(278, 543), label_dark(414, 543), label_dark(550, 543)};
    const Buttons narrow{label_dark(337, 520), label_dark(478, 520), label_dark(414, 567)};
    return wide == want || narrow == want;
  }
  // Close of that dialog, in whichever of the two layouts it is.
  void click_progress_close() const {
    if (import_finished()) click(414, 543);
    else label_dark(337, 520) ? click(337, 520) : click(278, 543);
  }
  void click_resume() const { label_dark(414, 567) ? click(414, 567) : click(550, 543); }
  bool resume_offered() const { return progress_buttons_are({true, true, true}); }
  bool import_running() const { return progress_buttons_are({false, true, false}); }
  // An ended import's dialog holds its Close alone, across its width.
  bool import_finished() const {
    return progress_shown() && label_dark(414, 543) && !label_dark(278, 543) && !label_dark(550, 543) &&
           !label_dark(478, 520) && !label_dark(414, 567);
  }
  // The calendar drawer's swatch column holds the new calendar's colour.
  bool new_calendar_row() const {
    for (int dy = 120; dy < 420; dy += 2) {
      if (pixel(540, dy).near(kNewCalendar, 10)) return true;
    }
    return false;
  }

  // The calendar drawer's swatches of every calendar but the new one, by
  // the height of their middles: each is a run of a strong colour down the
  // swatches' column, where a ticked one's white tick may cross it.
  static constexpr int kSwatchX = 542;
  std::vector<int> other_calendar_swatches() const {
    constexpr int kTickGap = 5;
    std::vector<int> middles;
    int top = -1, bottom = -1;
    bool is_new = false;
    const auto close_run = [&] {
      if (top >= 0 && !is_new && bottom - top >= 6) middles.push_back((top + bottom) / 2);
      top = -1;
      is_new = false;
    };
    for (int dy = 120; dy < 460; ++dy) {
      const Rgb p = pixel(kSwatchX, dy);
      if (std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) <= 60) {
        if (top >= 0 && dy - bottom > kTickGap) close_run();
        continue;
      }
      if (top < 0) top = dy;
      bottom = dy;
      is_new = is_new || p.near(kNewCalendar, 10);
    }
    close_run();
    return middles;
  }

  // Day cells of the month page with a chip in the new calendar's colour.
  int new_calendar_cells() const {
    const int grid_top = 121, grid_bottom = 911, row_height = (grid_bottom - grid_top) / 6;
    int cells = 0;
    for (int row = 0; row < 6; ++row) {
      for (int column = 0; column < 7; ++column) {
        const int cx = width * (2 * column + 1) / 14;
        bool chip = false;
        for (int dy = grid_top + row * row_height + 22; dy < grid_top + (row + 1) * row_height - 4 && !chip; dy += 3) {
          chip = pixel(cx, dy).near(kNewCalendar, 10);
        }
        cells += chip;
      }
    }
    return cells;
  }

  bool open_calendar_drawer() {
    const auto dimmed = [&] { return !pixel(20, 103).near(kWeekdayBand, 24); };
    if (!wait_until([&] { return pixel(20, 103).near(kWeekdayBand, 24); }, 90s)) return false;
    if (!click_until(796, 63, dimmed, 4)) return false;
    // The drawer has slid in once the window stops drawing.
    driven->wait_idle();
    return true;
  }

  // From the month page to the review of "Import demo" into a new calendar,
  // with a screenshot of each step (named after `prefix`).
  void import_until_review(StandInBrowser& browser, const std::string& prefix) {
    ASSERT_TRUE(open_calendar_drawer()) << "the calendar drawer did not open";
    screenshot(prefix + "-0-drawer");
    // The calendar load waits at the services: "Loading calendars…".
    const Hold load = arm("HAPI_GetWorkingTimeZone");
    ASSERT_TRUE(click_until(727, 87, [&] { return load.arrived(); })) << "the import button started no load";
    const bool loading = wait_until([&] { return progress_shown(); }, 30s);
    screenshot(prefix + "-1-loading");
    EXPECT_TRUE(loading) << "no loading dialog";
    EXPECT_FALSE(form_shown());
    load.release();
    ASSERT_TRUE(wait_until([&] { return form_shown(); }, 60s)) << "no import form";
    screenshot(prefix + "-2-form");

    // "Google Calendar": no Google account is known, so the consent page opens
    // and the connection's progress dialog waits for it.
    browser.pause();
    click(414, 391);
    driven->wait_idle();  // the source list has opened
    click(414, 440);
    const bool consent = wait_until([&] { return browser.waiting(); }, 60s);
    const bool connecting = wait_until([&] { return progress_shown(); }, 30s);
    screenshot(prefix + "-3-consent");
    ASSERT_TRUE(consent) << "no consent page opened";
    EXPECT_TRUE(connecting) << "no connection dialog while the consent page is open";
    browser.resume();
    const bool picked = wait_until([&] { return picker_shown(); }, 60s);
    screenshot(prefix + "-4-picker");
    ASSERT_TRUE(picked) << "no calendar picker (" << browser.visits() << " consent visits)";

    // The picker lists the account's calendars; "Import demo" is the fourth.
    click(414, 507);
    ASSERT_TRUE(wait_until([&] { return form_shown(); }, 30s)) << "the picker did not return to the form";
    click(414, 495);  // "Calendar name", one line lower under the chosen source
    run_command("xdotool type --delay 20 '" + kCalendarName + "'");
    screenshot(prefix + "-5-chosen");
    click(624, 711);  // Import
    const bool review = wait_until([&] { return review_shown(); }, 60s);
    screenshot(prefix + "-6-review");
    ASSERT_TRUE(review) << "no review of the excluded record";
    // "Import rest" is enabled: five records remain.
    EXPECT_TRUE(label_dark(584, 652));
  }

  // The services' stored state, once the command has ended.
  std::unique_ptr<LocalServices> stored_services() const {
    LocalServicesOptions options;
    options.database = (dir / "state" / "tavik-local-services" / "state.sqlite").string();
    std::string error;
    auto services = start_local_services(options, error);
    EXPECT_TRUE(services) << error;
    return services;
  }

  // One finished import of the demo's five records into a new calendar named
  // and coloured as in the form, each record once.
  void expect_imported_once(const LocalServices& services) const {
    const auto jobs = services.imports->jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].status, "complete");
    EXPECT_EQ(jobs[0].imported_count, 5u);
    std::multiset<std::string> ids;
    for (const auto& document : services.imports->documents()) {
      ids.insert(nlohmann::json::parse(document).value("source_id", ""));
    }
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "a record arrived twice";
    EXPECT_EQ(ids.count("broken"), 0u);
    for (const auto& [request, times] : services.imports->applied_batches()) EXPECT_EQ(times, 1u) << request;
    ASSERT_TRUE(services.demo);
    int named = 0;
    for (const auto& row : services.calendar->calendars(services.demo->user_uuid)) {
      if (row.size() > calendar_column::colour && row[calendar_column::id] == jobs[0].calendar_uuid) {
        EXPECT_EQ(row[calendar_column::name], kCalendarName);
        std::string colour = row[calendar_column::colour];
        std::transform(colour.begin(), colour.end(), colour.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_EQ(colour, "#6195d2");
        ++named;
      }
    }
    EXPECT_EQ(named, 1) << "the new calendar is not the user's";
  }
};

TEST_F(ImportWindowRun, TheDemoGoogleCalendarImportsIntoANewCalendarAfterItsReview) {
  StandInBrowser browser(dir / "browser");
  app.env.emplace_back("PATH", browser.bin().string() + ":" + std::getenv("PATH"));
  hold_answers_of({"HAPI_GetWorkingTimeZone"});
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  EXPECT_EQ(new_calendar_cells(), 0);
  ASSERT_TRUE(open_calendar_drawer());
  EXPECT_FALSE(new_calendar_row());
  click(510, 29);  // the drawer's close button
  driven->wait_idle();

  import_until_review(browser, "import");
  click(584, 652);  // Import rest
  const bool finished = wait_until([&] { return import_finished(); }, 120s);
  screenshot("import-7-imported");
  ASSERT_TRUE(finished) << "the import did not finish with only Close enabled";

  // Close closes both dialogs; the drawer lists the new calendar in its colour.
  click_progress_close();
  const bool listed = wait_until([&] { return !progress_shown() && new_calendar_row(); }, 60s);
  screenshot("import-8-drawer");
  EXPECT_TRUE(listed) << "no row of the new calendar in the drawer";

  // The month page shows the imported events, which the demo places around
  // today: the series' first two Mondays at least.
  EXPECT_TRUE(click_until(510, 29, [&] { return pixel(20, 103).near(kWeekdayBand, 24); })) << "the drawer stayed open";
  // The month's reload after the import goes through the services one
  // request at a time and draws under llvmpipe: slow on a loaded machine.
  const bool shown = wait_until([&] { return new_calendar_cells() >= 2; }, 90s);
  screenshot("import-9-month");
  EXPECT_TRUE(shown) << new_calendar_cells() << " day cells show the imported events";

  ASSERT_TRUE(app.stop());
  const auto services = stored_services();
  ASSERT_TRUE(services);
  expect_imported_once(*services);
}

TEST_F(ImportWindowRun, AnImportKilledMidUploadIsResumedAfterARestartWithEachRecordOnce) {
  StandInBrowser browser(dir / "browser");
  app.env.emplace_back("PATH", browser.bin().string() + ":" + std::getenv("PATH"));
  hold_answers_of({"HAPI_GetWorkingTimeZone", "HAPI_ImportCalendarBatch"});
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  import_until_review(browser, "import-killed");

  // The batch is stored by the services but its answer never reaches the
  // application: killed while the upload waits for it.
  const Hold batch = arm("HAPI_ImportCalendarBatch");
  click(584, 652);  // Import rest
  const bool uploading = wait_until([&] { return batch.arrived(); }, 120s);
  screenshot("import-killed-7-uploading");
  ASSERT_TRUE(uploading) << "no batch reached the services";
  EXPECT_TRUE(import_running()) << "no running import with only Cancel import enabled";
  for (pid_t pid : group_members(app.group, "tavikcal")) ::kill(pid, SIGKILL);
  batch.release();
  ASSERT_TRUE(wait_until([&] { return ::waitpid(app.group, nullptr, WNOHANG) == app.group; }, 60s));
  app.group = -1;

  // Both again, without holds: the remembered session opens the month page,
  // and the import dialog finds the saved import.
  app.env.pop_back();
  start();
  ASSERT_TRUE(find_window(app)) << "no window after the restart";
  // The restored session may still replace the page (and close a drawer
  // opened on it) once its first loads land: let it settle, and open the
  // drawer again whenever nothing covers the month. A press is not repeated
  // while something does: the dialog first loads the calendars and the saved
  // import, which can take long on a loaded machine, and a second press would
  // land on its backdrop and close it.
  driven->wait_idle();
  const auto covered = [&] { return !pixel(20, 103).near(kWeekdayBand, 24); };
  bool offered = false;
  for (int attempt = 0; attempt < 3 && !offered; ++attempt) {
    if (!covered()) {
      ASSERT_TRUE(open_calendar_drawer()) << "the calendar drawer did not open after the restart";
    }
    click(727, 87);
    offered = wait_until([&] { return resume_offered(); }, 60s);
  }
  screenshot("import-killed-8-resume");
  ASSERT_TRUE(offered) << "no Resume for the saved import";
  click_resume();
  const bool finished = wait_until([&] { return import_finished(); }, 120s);
  screenshot("import-killed-9-imported");
  ASSERT_TRUE(finished) << "the resumed import did not finish";
  click_progress_close();
  EXPECT_TRUE(wait_until([&] { return !progress_shown() && new_calendar_row(); }, 60s));

  // The calendar's events, loaded at the restart while only the first batch
  // was stored, are fetched again: the series' exception and extra date show
  // beside the single event. The demo's own calendars are hidden first: on
  // a busy stretch of the month their events fill the cells, and the
  // imported evening ones would only be counted in a cell's "+N more".
  driven->wait_idle();
  const std::vector<int> others = other_calendar_swatches();
  EXPECT_GE(others.size(), 4u) << "the demo's own calendars are not listed"
                                << " (see screenshots/import-killed-9-imported.png)";
  for (int swatch_y : others) {
    click(kSwatchX, swatch_y);
    driven->wait_idle();
  }
  EXPECT_TRUE(click_until(510, 29, [&] { return pixel(20, 103).near(kWeekdayBand, 24); })) << "the drawer stayed open";
  // The drawer's remnant would cover the weekend's cells: wait until it is gone.
  const auto drawer_gone = [&] {
    return pixel(width - 20, 103).near(kWeekdayBand, 4) && pixel(width / 2, 103).near(kWeekdayBand, 4);
  };
  wait_until(drawer_gone, 30s);
  EXPECT_TRUE(drawer_gone()) << "the drawer stayed part-way out";
  const bool shown = wait_until([&] { return new_calendar_cells() >= 3; }, 90s);
  screenshot("import-killed-10-month");
  EXPECT_TRUE(shown) << new_calendar_cells() << " day cells show the imported events";

  ASSERT_TRUE(app.stop());
  const auto services = stored_services();
  ASSERT_TRUE(services);
  expect_imported_once(*services);
}

}  // namespace
}  // namespace tavik::testing
