// Calendar files in the real window of `./scripts/run --local`. A file given
// to the program opens the import dialog with its plan, and after "Import
// rest" its events show on the month; the same file dropped on the window
// (dragged over X11 as a file manager drags it) opens its plan again, which
// imports into the primary calendar it proposes. A file
// chosen in the import dialog's second source does the same, and a
// calendar exported from its menu in the drawer imports back to the same
// events, into a new calendar, and to nothing new into the calendar it came
// from. What the window shows is read from the texts of its last frame.
// Offsets are from the window's top-left corner at its opening size.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <date/date.h>
#include <nlohmann/json.hpp>

#include "testing/local_services/demo_seed.h"
#include "testing/local_services/tests/display_pixels.h"
#include "testing/local_services/tests/file_drop.h"
#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

namespace fs = std::filesystem;

// The calendar file: an all-day series on the coming Saturday and the three
// after it, its second Saturday moved to the Sunday ("Rowing regatta") and
// its third left out, and a one-day event on the first Sunday. The month
// page shows today's week and the weeks after it; weekend cells hold few of
// the demo's events, so none of these hides behind a "+N more".
// Days counted from today as the program shows it, in the demo account's zone.
date::sys_days from_saturday(int days) {
  const date::sys_days today{date::days(demo_today())};
  return today + (date::Saturday - date::weekday{today}) + date::days(days);
}

// How many of `days` (from the coming Saturday) are in this month. This
// month's export writes the series (its first Saturday, 0, in the month),
// its occurrence moved into the month (8) and the one-day event (1); the
// series' later Saturdays are its rule's, the one left out an excluded date.
std::uint64_t in_this_month(std::initializer_list<int> days) {
  const date::year_month_day today{date::sys_days{date::days(demo_today())}};
  std::uint64_t n = 0;
  for (int d : days) n += date::year_month_day{from_saturday(d)}.month() == today.month();
  return n;
}

std::string calendar_file_text() {
  const auto day = [](int days) { return date::format("%Y%m%d", from_saturday(days)); };
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Test//EN\r\n"
         "BEGIN:VEVENT\r\nUID:rowing@example.org\r\nDTSTART;VALUE=DATE:" + day(0) +
         "\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\nEXDATE;VALUE=DATE:" + day(14) +
         "\r\nSUMMARY:Rowing club\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:rowing@example.org\r\nRECURRENCE-ID;VALUE=DATE:" + day(7) +
         "\r\nDTSTART;VALUE=DATE:" + day(8) + "\r\nSUMMARY:Rowing regatta\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:harbour@example.org\r\nDTSTART;VALUE=DATE:" + day(1) +
         "\r\nSUMMARY:Harbour festival\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// The import form's destination field: in the full form (a new calendar
// asks for its name and colour) and in the shorter one an existing
// calendar leaves, the dialog centred either way; the shorter one's Import.
constexpr int kDestinationY = 451, kShortDestinationY = 553, kShortImportY = 609;
// Entries of the destination list: "Create new Tavik calendar" under the
// shorter form's field, "Rowing" (the sixth) under the full form's.
constexpr int kNewCalendarEntryY = 602, kRowingEntryY = 694;
// A plan that leaves every event out: its Close button, under the list and
// the two lines saying that nothing remains; the left part of the button's
// face, between its border and its label.
constexpr int kPlanCloseX = 280, kPlanCloseY = 692;
constexpr int kCloseFaceX = 216, kCloseFaceY = 679, kCloseFaceWidth = 42, kCloseFaceHeight = 27;

class CalendarFileWindowRun : public LocalServicesWindowRun {
 protected:
  void SetUp() override {
    LocalServicesWindowRun::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    file = dir / "week.ics";
    std::ofstream(file, std::ios::binary) << calendar_file_text();
    // The desktop's file dialog stands in as a script that answers with
    // the path the run leaves in `dialog-answer`.
    fs::create_directories(dir / "bin");
    std::ofstream(dir / "bin" / "zenity") << "#!/bin/sh\ncat '" << (dir / "dialog-answer").string() << "'\n";
    fs::permissions(dir / "bin" / "zenity", fs::perms::owner_all);
    app.env.emplace_back("PATH", (dir / "bin").string() + ":" + std::getenv("PATH"));
  }
  void answer_file_dialog(const fs::path& path) const { std::ofstream(dir / "dialog-answer") << path.string() << "\n"; }

  bool shows_all(const std::set<std::string>& texts) const {
    const auto now = shown();
    for (const auto& t : texts) {
      if (!now.count(t)) return false;
    }
    return true;
  }
  // The file's events on the month, with no dialog over it.
  bool events_on_month() const {
    return shows_all({"Rowing club", "Rowing regatta", "Harbour festival"}) && !shows("Import calendar") &&
           !shows("Your calendars");
  }
  // The colour of the calendar the latest import made, as its start named it.
  std::optional<Rgb> imported_colour() const {
    std::optional<Rgb> out;
    for (const auto& call : journaled_calls()) {
      const auto& p3 = call.envelope.p3;
      if (call.envelope.req != "HAPI_BeginCalendarImport" || p3.size() < 8 || p3[7].size() != 7) continue;
      const int hex = std::stoi(p3[7].substr(1), nullptr, 16);
      out = Rgb{hex >> 16, (hex >> 8) & 0xFF, hex & 0xFF};
    }
    return out;
  }
  // Each of the file's events in the imported colour keeps to its own
  // weekend day on the month: a chip of that colour never reaches a weekday
  // column (a day's event running on into the Monday), and on every line
  // it starts at its cell's left edge (not at an hour inside the day).
  bool chips_within_their_days(const Rgb& colour) const {
    constexpr int kEdge = 10;
    const auto lines = display->area(left, top + kMonthGridTop, width, kMonthGridBottom - kMonthGridTop);
    if (lines.empty()) return false;
    bool weekend_chip = false;
    for (int y = 0; y < kMonthGridBottom - kMonthGridTop; ++y) {
      for (int c = 0; c < kMonthColumns; ++c) {
        const int from = width * c / kMonthColumns, to = width * (c + 1) / kMonthColumns;
        int first = -1;
        for (int x = from; x < to && first < 0; ++x) {
          if (lines[static_cast<std::size_t>(y * width + x)].near(colour, 12)) first = x;
        }
        if (first < 0) continue;
        if (c < 5 || first > from + kEdge) return false;
        weekend_chip = true;
      }
    }
    return weekend_chip;
  }
  // The chips of `colour` on the month: on each column, each run of lines
  // that holds the colour is one chip.
  int chips_of(const Rgb& colour) const {
    const auto lines = display->area(left, top + kMonthGridTop, width, kMonthGridBottom - kMonthGridTop);
    int chips = 0;
    for (int c = 0; c < kMonthColumns; ++c) {
      const int from = width * c / kMonthColumns, to = width * (c + 1) / kMonthColumns;
      bool in_chip = false;
      for (int y = 0; y < kMonthGridBottom - kMonthGridTop; ++y) {
        bool here = false;
        for (int x = from; x < to && !here; ++x) here = lines[static_cast<std::size_t>(y * width + x)].near(colour, 12);
        chips += here && !in_chip;
        in_chip = here;
      }
    }
    return chips;
  }
  // The face of the plan's Close button is its fill alone: no card of an
  // excluded event scrolled past the list's edge crosses it.
  bool close_face_clear() const {
    const auto face = display->area(x(kCloseFaceX), y(kCloseFaceY), kCloseFaceWidth, kCloseFaceHeight);
    if (face.empty()) return false;
    for (const auto& p : face) {
      if (!p.near(face.front(), 24)) return false;
    }
    return true;
  }
  std::size_t imports_begun() const {
    std::size_t n = 0;
    for (const auto& call : journaled_calls()) n += call.envelope.req == "HAPI_BeginCalendarImport";
    return n;
  }
  bool open_calendar_drawer() {
    if (!click_until(796, 63, [&] { return shows("Your calendars"); }, 4)) return false;
    driven->wait_idle();
    return true;
  }
  // From the open drawer, the import form with `path` chosen as its source
  // through the file dialog; `shot` names the screenshot of the form.
  void choose_file_in_import_form(const fs::path& path, const std::string& shot) {
    ASSERT_TRUE(click_until(727, 87, [&] { return shows("Choose a source calendar"); })) << "no import form";
    driven->wait_idle();
    answer_file_dialog(path);
    click(414, 391);
    ASSERT_TRUE(wait_until([&] { return shows("A calendar file (.ics)"); }, 30s)) << "no source list";
    driven->wait_idle();
    click(414, 480);
    const std::string name = path.filename().string();
    const bool chosen = wait_until([&] { return shows(name) && !shows("Choose a source calendar"); }, 60s);
    screenshot(shot);
    ASSERT_TRUE(chosen) << "the form does not show " << name << " as its source";
  }
  // From a plan back to the form, where a new calendar named `name` is
  // chosen instead, and on to its plan.
  void plan_into_new_calendar(const std::string& name, const std::string& plan) {
    click(431, 667);  // Back
    ASSERT_TRUE(wait_until([&] { return shows("A calendar file (.ics)") && !shows(plan); }, 30s)) << "no form";
    driven->wait_idle();
    click(414, kShortDestinationY);
    driven->wait_idle();
    click(414, kNewCalendarEntryY);
    driven->wait_idle();
    click(414, 495);  // "Calendar name"
    run_command("xdotool type --delay 20 '" + name + "'");
    click(624, 711);  // Import
    const bool planned = wait_until([&] { return shows_all({plan, "Destination calendar: " + name}); }, 120s);
    screenshot("calendar-file-new-" + name);
    ASSERT_TRUE(planned) << "no plan into a new calendar " << name;
  }
  // Where a plan imports: a calendar it makes, whose colour the month's
  // chips are told by, or one the account has.
  enum class Into { NewCalendar, Existing };
  // "Import rest" (or "Import") under a plan, then "Close" of the finished import.
  void import_rest_and_close(const std::string& prefix, std::uint64_t records = 3, Into into = Into::NewCalendar) {
    click(584, 667);
    const std::string result = "Imported " + std::to_string(records) + " records, including recurrence and exceptions.";
    const bool imported = wait_until([&] { return shows(result); }, 120s);
    screenshot(prefix + "-imported");
    ASSERT_TRUE(imported) << "the import did not finish";
    click(414, 543);  // Close, alone under the result
    // The drawer the import may have started from covers the weekend's cells.
    if (wait_until([&] { return !shows("Import calendar"); }, 30s) && shows("Your calendars")) {
      click_until(510, 29, [&] { return !shows("Your calendars"); });
    }
    const bool on_month = wait_until([&] { return events_on_month(); }, 90s);
    const auto colour = into == Into::NewCalendar ? imported_colour() : std::nullopt;
    const bool placed = into == Into::Existing ||
                        (on_month && colour && wait_until([&] { return chips_within_their_days(*colour); }, 30s));
    screenshot(prefix + "-month");
    EXPECT_TRUE(on_month) << "the file's events are not on the month";
    EXPECT_TRUE(placed) << "the file's events are not each within their own day's cell (see screenshots/" << prefix
                        << "-month.png)";
  }

  fs::path file;
};

const std::string kPlan = "3 records to import; 0 excluded.";

TEST_F(CalendarFileWindowRun, AFileGivenToTheProgramOrDroppedOnItsWindowOpensItsPlanAndItsEventsReachTheMonth) {
  // Signed in once, as someone who opens a file from the desktop later.
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  EXPECT_FALSE(shows("Rowing club"));
  ASSERT_TRUE(app.stop());

  app.args = {file.string()};
  start();
  ASSERT_TRUE(find_window(app)) << "no window after the restart";
  // The plan comes first: how many records, into which calendar (the
  // primary one), and the events that come in, each series once. The user
  // takes a new calendar named after the file instead.
  const bool plan =
      wait_until([&] { return shows_all({"Import calendar", kPlan, "Destination calendar: Personal"}); }, 120s);
  screenshot("calendar-file-argument-plan");
  ASSERT_TRUE(plan) << "no plan of the file given to the program";
  EXPECT_TRUE(shows_all({"Events to import", "Rowing club", "Repeats every week, 4 times", "Harbour festival"}))
      << "the plan does not list what comes in (see screenshots/calendar-file-argument-plan.png)";
  EXPECT_FALSE(shows("Rowing regatta")) << "the moved occurrence is listed apart from its series";
  ASSERT_NO_FATAL_FAILURE(plan_into_new_calendar("week", kPlan));
  import_rest_and_close("calendar-file-argument");

  // Dropped on the window, the file opens its plan again.
  std::string error;
  ASSERT_TRUE(drop_file_on_window(window, x(414), y(500), file, error)) << error;
  const bool dropped =
      wait_until([&] { return shows("Import calendar") && shows("Destination calendar: Personal"); }, 120s);
  screenshot("calendar-file-drop-plan");
  ASSERT_TRUE(dropped) << "no plan of the dropped file";
  // Taken as proposed, the plan goes into the account's existing primary calendar.
  driven->wait_idle();
  click(584, 667);  // Import rest
  const std::string result = "Imported 3 records, including recurrence and exceptions.";
  const bool imported = wait_until([&] { return shows(result); }, 120s);
  screenshot("calendar-file-drop-imported");
  EXPECT_TRUE(imported) << "the import into Personal did not finish (see screenshots/calendar-file-drop-imported.png)";
}

// A start lands on the page last viewed: given the file when that was
// Wellbeing, the plan opens over Wellbeing rather than waiting unseen for a
// calendar page, and imports from there.
TEST_F(CalendarFileWindowRun, AFileGivenWhenTheStartLandsOnWellbeingOpensItsPlanThere) {
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(open_wellbeing_page()) << "the wellbeing page did not open";
  ASSERT_TRUE(app.stop());

  app.args = {file.string()};
  start();
  ASSERT_TRUE(find_window(app)) << "no window after the restart";
  const bool plan = wait_until(
      [&] { return shows_all({"Import calendar", kPlan, "Destination calendar: Personal"}); }, 120s);
  screenshot("calendar-file-over-wellbeing-plan");
  ASSERT_TRUE(plan) << "no plan of the file while the start shows Wellbeing "
                       "(see screenshots/calendar-file-over-wellbeing-plan.png)";
  EXPECT_TRUE(shows("Wellbeing")) << "the plan did not open over the wellbeing page";
  driven->wait_idle();
  click(584, 667);  // Import rest
  const bool imported =
      wait_until([&] { return shows("Imported 3 records, including recurrence and exceptions."); }, 120s);
  screenshot("calendar-file-over-wellbeing-imported");
  EXPECT_TRUE(imported) << "the import from the wellbeing page did not finish";
}

// Given the file before anyone signed in, the program keeps it until an
// account signs in: the plan then shown imports into that account's primary
// calendar, once, as for an account that was signed in at the start.
TEST_F(CalendarFileWindowRun, AFileGivenBeforeSigningInImportsOnceIntoTheAccountThatSignsIn) {
  app.args = {file.string()};
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"], Landing::Dimmed));
  const bool plan =
      wait_until([&] { return shows_all({"Import calendar", kPlan, "Destination calendar: Personal"}); }, 120s);
  screenshot("calendar-file-signed-out-plan");
  ASSERT_TRUE(plan) << "no plan of the file after signing in";
  // The account's first sign-in here may bring the feature survey over the plan.
  ASSERT_TRUE(close_feature_survey()) << "the feature survey stayed";
  driven->wait_idle();
  import_rest_and_close("calendar-file-signed-out", 3, Into::Existing);

  // Each of the file's three records reached the services in one batch
  // entry: the series, its moved occurrence and the one-day event.
  std::map<std::string, int> sent;  // source id and kind -> times sent
  std::size_t begun = 0;
  for (const auto& call : journaled_calls()) {
    begun += call.envelope.req == "HAPI_BeginCalendarImport";
    if (call.envelope.req != "HAPI_ImportCalendarBatch") continue;
    for (const auto& row : call.envelope.p4) {
      for (const auto& doc : row) {
        const auto parsed = nlohmann::json::parse(doc, nullptr, false);
        if (parsed.is_object()) ++sent[parsed.value("source_id", std::string()) + "/" + parsed.value("kind", "")];
      }
    }
  }
  EXPECT_EQ(begun, 1u) << "imports begun";
  EXPECT_EQ(sent.size(), 3u) << "records sent";
  for (const auto& [record, times] : sent) EXPECT_EQ(times, 1) << record << " sent " << times << " times";
}

TEST_F(CalendarFileWindowRun, AFileChosenInTheImportDialogReachesTheMonthAndItsCalendarExportsAndImportsBack) {
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));

  // The import dialog's second source, the file chosen in the file dialog.
  ASSERT_TRUE(open_calendar_drawer()) << "the calendar drawer did not open";
  ASSERT_NO_FATAL_FAILURE(choose_file_in_import_form(file, "calendar-file-dialog-chosen"));
  EXPECT_TRUE(shows("A calendar file (.ics)"));
  click(414, 495);  // "Calendar name", under the chosen file's name
  run_command("xdotool type --delay 20 'Rowing'");
  click(624, 711);  // Import
  const bool plan = wait_until([&] { return shows_all({kPlan, "Destination calendar: Rowing"}); }, 120s);
  screenshot("calendar-file-dialog-plan");
  ASSERT_TRUE(plan) << "no plan of the chosen file";
  import_rest_and_close("calendar-file-dialog");

  // The new calendar's menu: "Export as .ics" over this month, saved where
  // the file dialog says.
  const fs::path exported = dir / "exported.ics";
  answer_file_dialog(exported);
  ASSERT_TRUE(open_calendar_drawer()) << "the calendar drawer did not open again";
  ASSERT_TRUE(click_until(701, 318, [&] { return shows("Export as .ics"); })) << "no menu of the new calendar";
  driven->wait_idle();
  click(613, 443);
  ASSERT_TRUE(wait_until([&] { return shows("Through (inclusive)") && shows("Rowing"); }, 30s)) << "no export dialog";
  driven->wait_idle();
  click(481, 596);
  const bool saved = wait_until([&] { return fs::exists(exported) && shows("Success"); }, 60s);
  screenshot("calendar-file-exported");
  ASSERT_TRUE(saved) << "the calendar file was not written";
  // The message, then the export dialog, closed.
  run_command("xdotool key Escape");
  ASSERT_TRUE(wait_until([&] { return !shows("Success"); }, 30s)) << "the export's message stayed";
  driven->wait_idle();
  ASSERT_TRUE(click_until(347, 596, [&] { return !shows("Through (inclusive)"); })) << "the export dialog stayed";
  driven->wait_idle();

  // What comes back in: this month's part of the series, as one series.
  const std::uint64_t records = in_this_month({0, 1, 8});
  if (records == 0) return;  // the month ends before the coming Saturday

  // Into the calendar it came from, the exported file adds nothing: its
  // plan finds each event there already, and the month keeps its chips.
  const auto colour = imported_colour();
  ASSERT_TRUE(colour) << "no colour of the imported calendar";
  // Counted on the month itself: the drawer the export came from dims it.
  if (shows("Your calendars")) click_until(510, 29, [&] { return !shows("Your calendars"); });
  run_command("xdotool mousemove " + std::to_string(x(200)) + " " + std::to_string(y(960)));
  ASSERT_TRUE(wait_until([&] { return events_on_month(); }, 60s)) << "the month does not show the file's events";
  driven->wait_idle();
  const int chips = chips_of(*colour);
  const std::size_t begun = imports_begun();
  ASSERT_GT(chips, 0) << "no chip of the imported calendar on the month";
  ASSERT_TRUE(open_calendar_drawer()) << "the calendar drawer did not open for the import back";
  ASSERT_NO_FATAL_FAILURE(choose_file_in_import_form(exported, "calendar-file-back-source"));
  driven->wait_idle();
  click(414, kDestinationY);  // "Create new Tavik calendar"
  driven->wait_idle();
  click(414, kRowingEntryY);
  driven->wait_idle();
  screenshot("calendar-file-back-chosen");
  click(624, kShortImportY);
  // The plan leaves the series out once, its moved occurrence with it.
  const std::string nothing_new = "0 records to import; " + std::to_string(in_this_month({0, 1})) + " excluded.";
  const bool found_there = wait_until(
      [&] {
        return shows_all({nothing_new, "Destination calendar: Rowing", "The event is already in this calendar."});
      },
      120s);
  screenshot("calendar-file-back-plan");
  ASSERT_TRUE(found_there) << "the plan of the file exported from Rowing, into Rowing, would add events "
                              "(see screenshots/calendar-file-back-plan.png)";
  // The list keeps its cards within it: the Close button under it is seen
  // whole, and closes the plan.
  EXPECT_TRUE(wait_until([&] { return close_face_clear(); }, 10s))
      << "the plan's list runs over its Close button (see screenshots/calendar-file-back-plan.png)";
  click(kPlanCloseX, kPlanCloseY);
  ASSERT_TRUE(wait_until([&] { return !shows("Import calendar"); }, 30s)) << "the plan stayed open";
  if (shows("Your calendars")) click_until(510, 29, [&] { return !shows("Your calendars"); });
  run_command("xdotool mousemove " + std::to_string(x(200)) + " " + std::to_string(y(960)));
  ASSERT_TRUE(wait_until([&] { return events_on_month(); }, 60s)) << "the month lost the file's events";
  driven->wait_idle();
  screenshot("calendar-file-back-month");
  EXPECT_EQ(chips_of(*colour), chips) << "the month's chips of Rowing changed (see screenshots/calendar-file-back-month.png)";
  EXPECT_EQ(imports_begun(), begun) << "an import began";

  // Into other calendars it adds them all: dropped, its plan is for the
  // primary calendar, and the user takes a new one named after the file.
  std::string error;
  ASSERT_TRUE(drop_file_on_window(window, x(200), y(500), exported, error)) << error;
  const std::string exported_plan = std::to_string(records) + " records to import; 0 excluded.";
  const bool planned =
      wait_until([&] { return shows_all({exported_plan, "Destination calendar: Personal"}); }, 120s);
  screenshot("calendar-file-reimport-plan");
  ASSERT_TRUE(planned) << "no plan of the exported file";
  ASSERT_NO_FATAL_FAILURE(plan_into_new_calendar("exported", exported_plan));
  import_rest_and_close("calendar-file-reimport", records);
}

}  // namespace
}  // namespace tavik::testing
