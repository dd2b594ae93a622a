// Calendar files in the real window of `./scripts/run --local`. A file given
// to the program opens the import dialog with its plan, and after "Import
// rest" its events show on the month; the same file dropped on the window
// (dragged over X11 as a file manager drags it) opens its plan again. A file
// chosen in the import dialog's second source does the same, and a
// calendar exported from its menu in the drawer imports back to the same
// events. What the window shows is read from the texts of its last frame.
// Offsets are from the window's top-left corner at its opening size.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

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
std::tm from_saturday(int days) {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  ::localtime_r(&now, &t);
  t.tm_mday += (6 - t.tm_wday) % 7 + days;
  t.tm_hour = 12;
  std::mktime(&t);
  return t;
}

// The occurrences this month holds: what its export writes, each an event.
std::uint64_t occurrences_this_month() {
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  ::localtime_r(&now, &today);
  std::uint64_t n = 0;
  for (int days : {0, 1, 8, 21}) n += from_saturday(days).tm_mon == today.tm_mon;
  return n;
}

std::string calendar_file_text() {
  const auto day = [](int days) {
    const std::tm t = from_saturday(days);
    char text[9];
    std::strftime(text, sizeof text, "%Y%m%d", &t);
    return std::string(text);
  };
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Test//EN\r\n"
         "BEGIN:VEVENT\r\nUID:rowing@example.org\r\nDTSTART;VALUE=DATE:" + day(0) +
         "\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\nEXDATE;VALUE=DATE:" + day(14) +
         "\r\nSUMMARY:Rowing club\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:rowing@example.org\r\nRECURRENCE-ID;VALUE=DATE:" + day(7) +
         "\r\nDTSTART;VALUE=DATE:" + day(8) + "\r\nSUMMARY:Rowing regatta\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:harbour@example.org\r\nDTSTART;VALUE=DATE:" + day(1) +
         "\r\nSUMMARY:Harbour festival\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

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
  bool open_calendar_drawer() {
    if (!click_until(796, 63, [&] { return shows("Your calendars"); }, 4)) return false;
    driven->wait_idle();
    return true;
  }
  // "Import rest" under a plan, then "Close" of the finished import.
  void import_rest_and_close(const std::string& prefix, std::uint64_t records = 3) {
    click(584, 667);
    const std::string result = "Imported " + std::to_string(records) + " records, including recurrence and exceptions.";
    const bool imported = wait_until([&] { return shows(result); }, 120s);
    screenshot(prefix + "-imported");
    ASSERT_TRUE(imported) << "the import did not finish";
    click(337, 520);
    // The drawer the import may have started from covers the weekend's cells.
    if (wait_until([&] { return !shows("Import calendar"); }, 30s) && shows("Your calendars")) {
      click_until(510, 29, [&] { return !shows("Your calendars"); });
    }
    const bool on_month = wait_until([&] { return events_on_month(); }, 90s);
    const auto colour = imported_colour();
    const bool placed = on_month && colour && wait_until([&] { return chips_within_their_days(*colour); }, 30s);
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
  // The plan comes first: how many records, into which calendar (a new one
  // named after the file), and nothing on the month yet.
  const bool plan = wait_until([&] { return shows_all({"Import calendar", kPlan, "Destination calendar: week"}); }, 120s);
  screenshot("calendar-file-argument-plan");
  ASSERT_TRUE(plan) << "no plan of the file given to the program";
  EXPECT_FALSE(shows("Rowing club"));
  import_rest_and_close("calendar-file-argument");

  // Dropped on the window, the file opens its plan again.
  std::string error;
  ASSERT_TRUE(drop_file_on_window(window, x(414), y(500), file, error)) << error;
  const bool dropped = wait_until([&] { return shows("Import calendar") && shows("Destination calendar: week"); }, 120s);
  screenshot("calendar-file-drop-plan");
  EXPECT_TRUE(dropped) << "no plan of the dropped file";
}

TEST_F(CalendarFileWindowRun, AFileChosenInTheImportDialogReachesTheMonthAndItsCalendarExportsAndImportsBack) {
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));

  // The import dialog's second source, the file chosen in the file dialog.
  ASSERT_TRUE(open_calendar_drawer()) << "the calendar drawer did not open";
  ASSERT_TRUE(click_until(727, 87, [&] { return shows("Choose a source calendar"); })) << "no import form";
  driven->wait_idle();
  answer_file_dialog(file);
  click(414, 391);
  ASSERT_TRUE(wait_until([&] { return shows("A calendar file (.ics)"); }, 30s)) << "no source list";
  driven->wait_idle();
  click(414, 480);
  const bool chosen = wait_until([&] { return shows("week.ics") && !shows("Choose a source calendar"); }, 60s);
  screenshot("calendar-file-dialog-chosen");
  ASSERT_TRUE(chosen) << "the form does not show the chosen file as its source";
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

  // Back in through a drop: this month's occurrences, each an event of its
  // own now, all of them taken, into a calendar named after the file.
  const std::uint64_t records = occurrences_this_month();
  if (records == 0) return;  // the month ends before the coming Saturday
  std::string error;
  ASSERT_TRUE(drop_file_on_window(window, x(200), y(500), exported, error)) << error;
  const std::string exported_plan = std::to_string(records) + " records to import; 0 excluded.";
  const bool planned =
      wait_until([&] { return shows_all({exported_plan, "Destination calendar: exported"}); }, 120s);
  screenshot("calendar-file-reimport-plan");
  ASSERT_TRUE(planned) << "no plan of the exported file";
  import_rest_and_close("calendar-file-reimport", records);
}

}  // namespace
}  // namespace tavik::testing
