// "Export as .ics" of a repeating series in the real window of
// `./scripts/run --local`: a weekly series with one occurrence moved and one
// cancelled comes into the primary calendar from a calendar file dropped on
// the window, and that calendar, exported from its menu in the drawer, reads
// back in python3's icalendar (with dateutil expanding the rule) as one
// series: a VEVENT with RRULE and EXDATE, and one with RECURRENCE-ID for the
// moved occurrence, the month's occurrences at their instants. What the
// window shows is read from the texts of its last frame; offsets are from
// the window's top-left corner at its opening size.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <date/date.h>
#include <date/tz.h>

#include "testing/local_services/demo_seed.h"
#include "testing/local_services/tests/file_drop.h"
#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kReader = fs::path(TAVIK_SOURCE_DIR) / "shared/src/calendar_ics/tests/ics_outside_reader.py";

// The first of the month the program shows as today's, in the demo's zone.
date::local_days month_start() {
  const date::year_month_day today{date::sys_days{date::days(demo_today())}};
  return date::local_days{today.year() / today.month() / 1};
}

std::string wall(int day, int hour) {
  return date::format("%Y%m%dT%H%M%S", month_start() + date::days(day - 1) + std::chrono::hours(hour));
}

// Weekly on the 1st, 8th, 15th and 22nd of this month at 09:00, the 8th
// moved to the 9th at 14:00 and the 15th left out.
std::string series_file_text() {
  const std::string zone = ";TZID=" + std::string(kDemoZone) + ":";
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Test//EN\r\n"
         "BEGIN:VEVENT\r\nUID:choir@example.org\r\nDTSTAMP:20240101T000000Z\r\nDTSTART" + zone + wall(1, 9) +
         "\r\nDTEND" + zone + wall(1, 10) + "\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\nEXDATE" + zone + wall(15, 9) +
         "\r\nSUMMARY:Choir practice\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:choir@example.org\r\nDTSTAMP:20240101T000000Z\r\nRECURRENCE-ID" + zone + wall(8, 9) +
         "\r\nDTSTART" + zone + wall(9, 14) + "\r\nDTEND" + zone + wall(9, 15) +
         "\r\nSUMMARY:Choir concert\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

std::string utc_compact(date::local_days day) {
  const auto* zone = date::locate_zone(kDemoZone);
  return date::format("%Y%m%dT%H%M%SZ", zone->to_sys(date::local_seconds{day}, date::choose::earliest));
}

class SeriesExportWindowRun : public LocalServicesWindowRun {
 protected:
  void SetUp() override {
    LocalServicesWindowRun::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
      const std::string probe = std::string(candidate) + " -c 'import icalendar, dateutil' >/dev/null 2>&1";
      if (std::system(probe.c_str()) == 0) {
        python = candidate;
        break;
      }
    }
    if (python.empty()) GTEST_SKIP() << "python3 with the icalendar and dateutil modules is not installed";
    file = dir / "choir.ics";
    exported = dir / "exported.ics";
    std::ofstream(file, std::ios::binary) << series_file_text();
    // The desktop's save dialog stands in as a script that names `exported`.
    fs::create_directories(dir / "bin");
    std::ofstream(dir / "bin" / "zenity") << "#!/bin/sh\necho '" << exported.string() << "'\n";
    fs::permissions(dir / "bin" / "zenity", fs::perms::owner_all);
    app.env.emplace_back("PATH", (dir / "bin").string() + ":" + std::getenv("PATH"));
  }

  // The outside reader's lines about the exported file over this month.
  std::vector<std::string> read_back() const {
    const std::string command = python + " " + kReader.string() + " " + exported.string() + " " +
                                utc_compact(month_start()) + " " +
                                utc_compact(date::local_days{date::year_month_day{month_start()} + date::months(1)});
    std::vector<std::string> lines;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return lines;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
      std::string line = buffer;
      if (!line.empty() && line.back() == '\n') line.pop_back();
      lines.push_back(line);
    }
    ::pclose(pipe);
    return lines;
  }

  std::string python;
  fs::path file;
  // Named once the run's folder exists, in SetUp.
  fs::path exported;
};

TEST_F(SeriesExportWindowRun, AWeeklySeriesWithAMovedAndACancelledOccurrenceExportsAsOneSeries) {
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));

  // The file dropped on the window: its plan, taken as proposed, brings the
  // series and its moved occurrence into the primary calendar.
  std::string error;
  ASSERT_TRUE(drop_file_on_window(window, x(414), y(500), file, error)) << error;
  ASSERT_TRUE(wait_until([&] { return shows("Destination calendar: Personal"); }, 120s)) << "no plan of the file";
  driven->wait_idle();
  click(584, 667);  // Import rest
  const bool imported =
      wait_until([&] { return shows("Imported 2 records, including recurrence and exceptions."); }, 120s);
  screenshot("series-export-imported");
  ASSERT_TRUE(imported) << "the import did not finish (see screenshots/series-export-imported.png)";
  // The result's Close, under its sentence; the result stands in the import
  // dialog's place.
  ASSERT_TRUE(click_until(413, 543, [&] { return !shows("Imported 2 records, including recurrence and exceptions."); }))
      << "the import's result stayed";
  driven->wait_idle();

  // The primary calendar's menu in the drawer: "Export as .ics" over this
  // month, saved where the file dialog says.
  const std::string failed = open_primary_ics_export();
  ASSERT_EQ(failed, "");
  ASSERT_TRUE(shows("Personal"));
  click(481, 596);
  const bool saved = wait_until([&] { return fs::exists(exported) && shows("Success"); }, 60s);
  screenshot("series-export-saved");
  ASSERT_TRUE(saved) << "the calendar file was not written (see screenshots/series-export-saved.png)";

  // One series: the master with its rule and the cancelled occurrence left
  // out, the moved one under the same UID; the month's three occurrences.
  const auto lines = read_back();
  std::vector<std::string> series, occurrences, faults;
  for (const auto& line : lines) {
    if (line.find("|Choir practice|") != std::string::npos && line.starts_with("UID|")) series.push_back(line);
    if (line.starts_with("OCC|Choir")) occurrences.push_back(line);
    if (line.starts_with("AMBIGUOUS|") || line.starts_with("VTZ-") || line.starts_with("LOOSE|")) faults.push_back(line);
  }
  std::ostringstream all;
  for (const auto& line : lines) all << line << "\n";
  ASSERT_EQ(series.size(), 1u) << all.str();
  EXPECT_TRUE(series[0].ends_with("|Choir practice|2|1|1|1")) << series[0];
  const auto occurrence = [](int day, int hour, const char* title) {
    const auto* zone = date::locate_zone(kDemoZone);
    const auto at = [&](int h) {
      return date::format("%Y-%m-%dT%H:%M:%SZ",
                          zone->to_sys(date::local_seconds{month_start() + date::days(day - 1)} + std::chrono::hours(h)));
    };
    return std::string("OCC|") + title + "|" + at(hour) + "|" + at(hour + 1);
  };
  std::vector<std::string> expected{occurrence(1, 9, "Choir practice"), occurrence(22, 9, "Choir practice"),
                                    occurrence(9, 14, "Choir concert")};
  std::sort(expected.begin(), expected.end());
  std::sort(occurrences.begin(), occurrences.end());
  EXPECT_EQ(occurrences, expected) << all.str();
  EXPECT_EQ(faults, std::vector<std::string>{}) << all.str();
}

}  // namespace
}  // namespace tavik::testing
