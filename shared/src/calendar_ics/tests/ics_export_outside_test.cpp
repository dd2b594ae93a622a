// "Export as .ics" along the program's own path, read back by an outside
// reader: rows of the loopback calendar service, the export dialog's task,
// the file it writes, and python3's icalendar with dateutil reading that
// file. The reader must find the occurrences the service lists over the
// range, at the same instants; a series as one repeating event with its
// moved and cancelled occurrences; a wall time no reader could take two
// ways; and a VTIMEZONE for each zone named, agreeing with the zone.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <date/date.h>
#include <date/tz.h>

#include "calendar_ics/ics_export_task.h"
#include "core/horlane/event.h"
#include "core/horlane/tests/client_fixture.h"
#include "core/horlane/unified_listing.h"
#include "testing/fake_calendar/fake_calendar_series.h"
#include "testing/fake_calendar/fake_series_expansion.h"

namespace qim_app_shared::calendar_ics {
namespace {

namespace fs = std::filesystem;
namespace hl = core::horlane;
using tavik::testing::FakeTexts;

const fs::path kReader = fs::path(TAVIK_SOURCE_DIR) / "shared/src/calendar_ics/tests/ics_outside_reader.py";

// The system's python3 carries the distribution's module even where
// another python3 comes first on the PATH.
std::string outside_python() {
  for (const char* candidate : {"/usr/bin/python3", "python3"}) {
    const std::string probe = std::string(candidate) + " -c 'import icalendar, dateutil' >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) return candidate;
  }
  return {};
}

std::string utc_text(std::int64_t ms) {
  return date::format("%Y-%m-%dT%H:%M:%SZ", date::sys_seconds{std::chrono::seconds{ms / 1000}});
}

std::int64_t local_ms(const std::string& local, const std::string& zone) {
  return *tavik::testing::local_to_instant(local, zone);
}

// One row as the service keeps it: a timed event in `zone`.
FakeTexts event_row(const std::string& calendar, const std::string& id, const std::string& title, const std::string& kind, std::int64_t start_ms,
                    std::int64_t end_ms, const std::string& zone) {
  FakeTexts row(36);
  row[0] = id;
  row[1] = calendar;
  row[4] = "confirmed";
  row[5] = kind;
  row[6] = title;
  row[9] = std::to_string(start_ms);
  row[10] = std::to_string(end_ms);
  row[11] = "0";
  row[14] = zone;
  const auto* z = date::locate_zone(zone);
  const auto wall = [&](std::int64_t ms) {
    return date::format("%Y-%m-%dT%H:%M:%S", z->to_local(date::sys_seconds{std::chrono::seconds{ms / 1000}}));
  };
  row[15] = wall(start_ms);
  row[16] = wall(end_ms);
  return row;
}

struct ReadBack {
  std::vector<std::string> occurrences;  // "title|start|end", sorted
  std::vector<std::string> uids;         // "uid|title|vevents|rrules|exdates|recurrence ids"
  std::vector<std::string> faults;
  std::vector<std::string> zones;        // "tzid|observances"
};

class IcsExportOutside : public hl::testing::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    python = outside_python();
    if (python.empty()) GTEST_SKIP() << "python3 with the icalendar and dateutil modules is not installed";
    fs::create_directories(folder);
  }
  void TearDown() override {
    fs::remove_all(folder);
    ClientFixture::TearDown();
  }

  // A weekly series of the calendar from `first` (wall clock in `zone`), an hour long.
  void add_series(const std::string& id, const std::string& first, const std::string& zone, const std::string& rule) {
    const std::int64_t start = local_ms(first, zone);
    FakeTexts master = event_row(calendar, id, "Standup", "recurrence_master", start, start + 3'600'000, zone);
    master[17] = rule;
    service.add_event(master);
  }
  void add_exception(const std::string& series, const std::string& key, const std::string& title,
                     std::int64_t start_ms, std::int64_t end_ms, const std::string& zone, bool cancelled) {
    FakeTexts row = event_row(calendar, series + "-x-" + key, title, "recurrence_exception", start_ms, end_ms, zone);
    row[4] = cancelled ? "cancelled" : "confirmed";
    row[19] = series;
    row[21] = key;
    service.add_event(row);
  }

  // Exports the calendar (named `calendar_name`) over the days from `first` to
  // `last` as the export dialog's task does; the file's text.
  std::string export_calendar(const std::string& calendar_name, const calendar_export::Date& first,
                              const calendar_export::Date& last) {
    const fs::path script = folder / "dialog";
    std::ofstream(script) << "#!/bin/sh\necho \"$@\" > '" << (folder / "asked").string() << "'\necho '"
                          << target.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    calendar_export::ExportRequest request;
    request.session = client().credentials;
    request.calendars = {calendar_export::ExportCalendar{calendar, calendar_name, "#112233"}};
    request.options.start = first;
    request.options.end = last;
    request.options.time_zone = date::locate_zone(kViewZone);
    calendar_export::ExportServices services;
    services.dialogs = std::make_shared<file_dialog::ZenityFileDialogs>(script.string());
    services.signed_in_account = [user = request.session.user_uuid] { return std::optional<std::string>(user); };
    services.config = client().config;
    const auto outcome = run_ics_export(request, services);
    EXPECT_TRUE(outcome) << (outcome ? "" : outcome.error());
    std::ifstream in(target, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string asked() const {
    std::ifstream in(folder / "asked");
    std::string line;
    std::getline(in, line);
    return line;
  }

  ReadBack read_back(std::int64_t start_ms, std::int64_t end_ms) const {
    const auto compact = [](std::int64_t ms) {
      return date::format("%Y%m%dT%H%M%SZ", date::sys_seconds{std::chrono::seconds{ms / 1000}});
    };
    const std::string command =
        python + " " + kReader.string() + " " + target.string() + " " + compact(start_ms) + " " + compact(end_ms);
    ReadBack out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    std::string text;
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    EXPECT_EQ(::pclose(pipe), 0) << text;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      const auto bar = line.find('|');
      const std::string kind = line.substr(0, bar), rest = bar == std::string::npos ? "" : line.substr(bar + 1);
      if (kind == "OCC") out.occurrences.push_back(rest);
      else if (kind == "UID") out.uids.push_back(rest);
      else if (kind == "VTZ") out.zones.push_back(rest);
      else out.faults.push_back(line);
    }
    std::sort(out.occurrences.begin(), out.occurrences.end());
    return out;
  }

  // What the service lists over the range, as the reader prints it.
  std::vector<std::string> listed_occurrences(std::int64_t start_ms, std::int64_t end_ms) {
    auto listed = hl::list_unified_events(client(), {calendar}, start_ms, end_ms, [] { return false; });
    EXPECT_TRUE(listed);
    std::vector<std::string> out;
    for (const hl::Event& e : listed ? *listed : std::vector<hl::Event>{}) {
      if (e.status == "cancelled") continue;
      out.push_back(e.title + "|" + utc_text(*e.start_ms) + "|" + utc_text(*e.end_ms));
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  static constexpr const char* kViewZone = "Europe/Berlin";
  std::string calendar = "c1";
  tavik::testing::FakeCalendarSeries series{service};
  std::string python;
  fs::path folder = fs::temp_directory_path() / ("ics_export_outside_" + std::to_string(::getpid()));
  fs::path target = folder / "chosen.ics";
};

calendar_export::Date day(int y, unsigned m, unsigned d) {
  return calendar_export::Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

std::int64_t day_start_ms(const calendar_export::Date& d, const char* zone) {
  return local_ms(date::format("%Y-%m-%dT00:00:00", date::local_days{date::year_month_day{
                                                        date::year{int(d.year())}, date::month{unsigned(d.month())},
                                                        date::day{unsigned(d.day())}}}),
                  zone);
}

// A weekly series with one moved and one cancelled occurrence in the range;
// its first occurrence in the range, or before it (where the export asks
// the service for the series); in a zone whose clocks change in the spring
// of the north, or in the south's.
struct SeriesCase {
  const char* name;
  const char* zone;
  calendar_export::Date first, last;
  const char* moved_key;
  const char* moved_to;
  const char* cancelled_key;
};

const SeriesCase kSeriesCases[] = {
    {"series begins in the range", "Europe/Berlin", day(2026, 3, 1), day(2026, 4, 30), "2026-03-17T09:00:00", "2026-03-18T14:00:00",
     "2026-03-24T09:00:00"},
    {"series began before the range", "Europe/Berlin", day(2026, 4, 1), day(2026, 4, 30), "2026-04-14T09:00:00",
     "2026-04-15T14:00:00", "2026-04-21T09:00:00"},
    {"series in the south", "Australia/Sydney", day(2026, 3, 1), day(2026, 4, 30), "2026-03-31T09:00:00",
     "2026-04-01T14:00:00", "2026-04-07T09:00:00"},
};

TEST_F(IcsExportOutside, ASeriesIsOneRepeatingEventWithItsMovedAndCancelledOccurrences) {
  for (const auto& c : kSeriesCases) {
    SCOPED_TRACE(c.name);
    // Each case in a calendar of its own.
    calendar = std::string("calendar of ") + c.name;
    const std::string id = "series of " + calendar;
    // Tuesdays at 09:00 from before the clocks change, for ever.
    add_series(id, "2026-03-03T09:00:00", c.zone, "FREQ=WEEKLY;BYDAY=TU");
    const std::int64_t moved = local_ms(c.moved_to, c.zone);
    add_exception(id, c.moved_key, "Standup moved", moved, moved + 3'600'000, c.zone, false);
    const std::int64_t cancelled = local_ms(c.cancelled_key, c.zone);
    add_exception(id, c.cancelled_key, "Standup", cancelled, cancelled + 3'600'000, c.zone, true);

    const std::string text = export_calendar("Team", c.first, c.last);
    const std::int64_t start_ms = day_start_ms(c.first, kViewZone);
    const std::int64_t end_ms = day_start_ms(c.last, kViewZone) + 86'400'000;
    const ReadBack read = read_back(start_ms, end_ms);
    EXPECT_EQ(read.occurrences, listed_occurrences(start_ms, end_ms));
    EXPECT_EQ(read.uids, (std::vector<std::string>{id + "@tavik.cal|Standup|2|1|1|1"}));
    EXPECT_EQ(read.faults, std::vector<std::string>{});
    // The zone over the series' years and its rule for the years after.
    ASSERT_EQ(read.zones.size(), 1u);
    EXPECT_LT(text.size(), 4000u) << text;
  }
}

// Events at the clock changes of autumn 2024, and in zones that are UTC.
struct SingleCase {
  const char* title;
  const char* zone;
  std::int64_t start_ms, end_ms;
};

const SingleCase kClockCases[] = {
    {"London, the repeated hour", "Europe/London", 1'729'992'600'000, 1'729'995'300'000},  // 01:30-02:15 GMT
    {"London, across the change", "Europe/London", 1'729'989'000'000, 1'729'991'700'000},  // 01:30 BST-01:15 GMT
    {"New York, into the repeated hour", "America/New_York", 1'730'606'400'000, 1'730'615'400'000},  // 00:00 EDT-01:30 EST
    {"Berlin, a plain hour", "Europe/Berlin", 1'728'986'400'000, 1'728'990'000'000},  // 2024-10-15 12:00 CEST
    {"GMT", "GMT", 1'728'554'400'000, 1'728'558'000'000},                            // 2024-10-10 10:00Z
    {"Etc/UTC", "Etc/UTC", 1'728'558'000'000, 1'728'561'600'000},
};

TEST_F(IcsExportOutside, EventsAtClockChangesReadBackAtTheirInstants) {
  for (const auto& c : kClockCases) {
    service.add_event(event_row(calendar, std::string("event ") + c.title, c.title, "default", c.start_ms, c.end_ms, c.zone));
  }
  const std::string text = export_calendar("Travel", day(2024, 10, 1), day(2024, 11, 30));
  const std::int64_t start_ms = day_start_ms(day(2024, 10, 1), kViewZone);
  const std::int64_t end_ms = day_start_ms(day(2024, 11, 30), kViewZone) + 86'400'000;
  const ReadBack read = read_back(start_ms, end_ms);
  EXPECT_EQ(read.occurrences, listed_occurrences(start_ms, end_ms));
  EXPECT_EQ(read.occurrences.size(), std::size(kClockCases));
  EXPECT_EQ(read.faults, std::vector<std::string>{});
  // A zone that is UTC all along is written as UTC; the others carry only
  // the changes of the events' year.
  EXPECT_EQ(text.find("TZID=GMT"), std::string::npos) << text;
  EXPECT_EQ(text.find("TZID=Etc/UTC"), std::string::npos) << text;
  for (const auto& zone : read.zones) {
    SCOPED_TRACE(zone);
    EXPECT_LE(std::stoi(zone.substr(zone.find('|') + 1)), 3);
  }
}

TEST_F(IcsExportOutside, TheSuggestedFileIsNamedAfterTheCalendar) {
  service.add_event(event_row(calendar, "e1", "Planning", "default", 1'773'129'600'000, 1'773'133'200'000, "Europe/Berlin"));
  export_calendar("Team/Ops", day(2026, 3, 1), day(2026, 3, 31));
  // In the folder the dialog last saved in, or on its own.
  EXPECT_TRUE(asked().ends_with("/Team_Ops.ics") || asked().ends_with("--filename=Team_Ops.ics")) << asked();
}

}  // namespace
}  // namespace qim_app_shared::calendar_ics
