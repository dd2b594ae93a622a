// Calendar files other programs write, opened in the real window of
// `./scripts/run --local`: a Google Calendar export whose series carries an
// empty "EXDATE;VALUE=DATE:" (given to the program) and an Exchange file
// whose weekly series is in a zone only the file describes (dropped on the
// window) both import, and the month shows each occurrence at its hour in
// the demo account's zone. What the window shows is read from the texts of
// its last frame.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <date/date.h>
#include <date/tz.h>

#include "testing/local_services/demo_seed.h"
#include "testing/local_services/tests/file_drop.h"
#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

namespace fs = std::filesystem;

// The coming Saturday and the days from it: weekend cells hold few of the
// demo's events, so none of these hides behind a "+N more".
date::local_days saturday_on(int days) {
  const date::sys_days today{date::days(demo_today())};
  return date::local_days{(today + (date::Saturday - date::weekday{today}) + date::days(days)).time_since_epoch()};
}

std::string file_day(int days) { return date::format("%Y%m%d", saturday_on(days)); }

// "15:00 Ferry call": the month's label of an event starting at `hour`:`minute`
// in `zone` on that day, in the demo account's zone.
std::string label(int days, int hour, int minute, const char* zone, const std::string& title) {
  const date::zoned_seconds at{zone, saturday_on(days) + std::chrono::hours{hour} + std::chrono::minutes{minute}};
  const date::zoned_seconds shown{kDemoZone, at.get_sys_time()};
  return date::format("%H:%M ", shown.get_local_time()) + title;
}

std::string google_export() {
  return "BEGIN:VCALENDAR\r\nPRODID:-//Google Inc//Google Calendar 70.9054//EN\r\nVERSION:2.0\r\n"
         "CALSCALE:GREGORIAN\r\nMETHOD:PUBLISH\r\nX-WR-CALNAME:Team\r\nX-WR-TIMEZONE:Europe/Berlin\r\n"
         "BEGIN:VEVENT\r\nDTSTART;TZID=Europe/Berlin:" + file_day(0) + "T093000\r\nDTEND;TZID=Europe/Berlin:" +
         file_day(0) + "T100000\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\nEXDATE;VALUE=DATE:\r\nDTSTAMP:20240601T120000Z\r\n"
         "UID:4u1hb2k3l4m5n6o7p8q9r0s1t2@google.com\r\nSEQUENCE:0\r\nSTATUS:CONFIRMED\r\nSUMMARY:Rowing\r\n"
         "TRANSP:OPAQUE\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nDTSTART:" + file_day(1) + "T150000Z\r\nDTEND:" + file_day(1) +
         "T160000Z\r\nDTSTAMP:20240601T120000Z\r\nUID:7a8b9c0d1e2f3g4h5i6j7k8l9m@google.com\r\nLOCATION:\r\n"
         "SEQUENCE:0\r\nSTATUS:CONFIRMED\r\nSUMMARY:Harbour walk\r\nTRANSP:OPAQUE\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

constexpr const char* kEastern = "(UTC-05:00) Eastern Time (US & Canada)";

std::string exchange_file() {
  const std::string tzid = std::string("\"") + kEastern + "\"";
  return "BEGIN:VCALENDAR\r\nMETHOD:PUBLISH\r\nPRODID:Microsoft Exchange Server 2010\r\nVERSION:2.0\r\n"
         "BEGIN:VTIMEZONE\r\nTZID:" + std::string(kEastern) +
         "\r\nBEGIN:STANDARD\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\n"
         "RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=1SU;BYMONTH=11\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\n"
         "DTSTART:16010101T020000\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\n"
         "RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=2SU;BYMONTH=3\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
         "BEGIN:VEVENT\r\nRRULE:FREQ=WEEKLY;COUNT=2;INTERVAL=1;BYDAY=SA;WKST=SU\r\n"
         "UID:040000008200E00074C5B7101A82E00800000000A0B1C2D3E4F5D901000000000000000010000000ABCDEF01\r\n"
         "SUMMARY;LANGUAGE=en-US:Ferry call\r\nDTSTART;TZID=" + tzid + ":" + file_day(0) + "T090000\r\n"
         "DTEND;TZID=" + tzid + ":" + file_day(0) + "T100000\r\nCLASS:PUBLIC\r\nPRIORITY:5\r\n"
         "DTSTAMP:20240901T080000Z\r\nTRANSP:OPAQUE\r\nSTATUS:CONFIRMED\r\nSEQUENCE:0\r\n"
         "X-MICROSOFT-CDO-BUSYSTATUS:BUSY\r\nX-MICROSOFT-CDO-ALLDAYEVENT:FALSE\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

class ProgramFilesWindowRun : public LocalServicesWindowRun {
 protected:
  bool shows_all(const std::set<std::string>& texts) const {
    const auto now = shown();
    for (const auto& t : texts) {
      if (!now.count(t)) return false;
    }
    return true;
  }
  bool shows_starting(const std::string& start) const {
    for (const auto& t : shown()) {
      if (t.rfind(start, 0) == 0) return true;
    }
    return false;
  }
  // The plan proposing the primary calendar, imported whole and closed;
  // then the month, with no dialog over it, showing `labels`.
  void import_plan(const std::string& records, const std::set<std::string>& labels, const std::string& shot) {
    const bool plan =
        wait_until([&] { return shows_all({"Import calendar", "Destination calendar: Personal"}) &&
                                shows_starting(records + " to import; 0 excluded."); },
                   120s);
    screenshot(shot + "-plan");
    ASSERT_TRUE(plan) << "no plan of " << records;
    driven->wait_idle();
    click(584, 667);  // Import rest
    const bool imported = wait_until([&] { return shows_starting("Imported " + records); }, 120s);
    screenshot(shot + "-imported");
    ASSERT_TRUE(imported) << "the import did not finish";
    driven->wait_idle();
    click(414, 543);  // Close, under the result
    const bool on_month = wait_until(
        [&] { return shows_all(labels) && !shows("Import calendar") && !shows_starting("Imported " + records); }, 90s);
    screenshot(shot + "-month");
    EXPECT_TRUE(on_month) << "the month does not show the file's events at their hours (see screenshots/" << shot
                          << "-month.png)";
  }
};

TEST_F(ProgramFilesWindowRun, AGoogleExportAndAnExchangeSeriesImportAtTheirHours) {
  const fs::path google = dir / "team.ics", exchange = dir / "planning.ics";
  std::ofstream(google, std::ios::binary) << google_export();
  std::ofstream(exchange, std::ios::binary) << exchange_file();

  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(app.stop());

  app.args = {google.string()};
  start();
  ASSERT_TRUE(find_window(app)) << "no window after the restart";
  ASSERT_NO_FATAL_FAILURE(import_plan("2 records",
                                      {label(0, 9, 30, "Europe/Berlin", "Rowing"),
                                       label(1, 15, 0, "UTC", "Harbour walk")},
                                      "program-files-google"));

  std::string error;
  ASSERT_TRUE(drop_file_on_window(window, x(414), y(500), exchange, error)) << error;
  // Both occurrences at the hour 09:00 in New York is in the demo's zone,
  // whichever of the two zones keeps summer time that week.
  ASSERT_NO_FATAL_FAILURE(import_plan("1 record",
                                      {label(0, 9, 0, "America/New_York", "Ferry call"),
                                       label(7, 9, 0, "America/New_York", "Ferry call")},
                                      "program-files-exchange"));
}

}  // namespace
}  // namespace tavik::testing
