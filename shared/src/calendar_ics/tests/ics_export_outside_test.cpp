// "Export as .ics" along the program's own path, read back by an outside
// reader: rows of the loopback calendar service, the export dialog's task,
// the file it writes, and python3's icalendar with dateutil reading that
// file. The reader must find the occurrences the service lists over the
// range, at the same instants; a series as one repeating event with its
// moved and cancelled occurrences; a wall time no reader could take two
// ways; and a VTIMEZONE for each zone named, agreeing with the zone.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <date/date.h>
#include <date/tz.h>

#include "calendar_ics/ics_export_task.h"
#include "calendar_ics/ics_reader.h"
#include "calendar_import/import_review.h"
#include "core/horlane/density.h"
#include "core/horlane/event.h"
#include "core/horlane/row_columns/row_columns.h"
#include "core/horlane/tests/client_fixture.h"
#include "core/horlane/unified_listing.h"
#include "testing/fake_calendar/fake_calendar_series.h"
#include "testing/fake_calendar/fake_series_expansion.h"

namespace qim_app_shared::calendar_ics {
namespace {

namespace fs = std::filesystem;
namespace hl = core::horlane;
namespace column = core::horlane::event_column;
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
  row[column::id] = id;
  row[column::calendar_id] = calendar;
  row[column::status] = "confirmed";
  row[column::kind] = kind;
  row[column::title] = title;
  row[column::start] = std::to_string(start_ms);
  row[column::end] = std::to_string(end_ms);
  row[column::all_day] = "0";
  row[column::zone] = zone;
  const auto* z = date::locate_zone(zone);
  const auto wall = [&](std::int64_t ms) {
    return date::format("%Y-%m-%dT%H:%M:%S", z->to_local(date::sys_seconds{std::chrono::seconds{ms / 1000}}));
  };
  row[column::local_start] = wall(start_ms);
  row[column::local_end] = wall(end_ms);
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
    row[column::status] = cancelled ? "cancelled" : "confirmed";
    row[column::series_id] = series;
    row[column::occurrence_key] = key;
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

  // What the service lists over the range, as the reader prints it: times
  // as UTC, a day event's dates as dates.
  std::vector<std::string> listed_occurrences(std::int64_t start_ms, std::int64_t end_ms) {
    auto listed = hl::list_unified_events(client(), {calendar}, start_ms, end_ms, [] { return false; });
    EXPECT_TRUE(listed);
    std::vector<std::string> out;
    for (const hl::Event& e : listed ? *listed : std::vector<hl::Event>{}) {
      if (e.status == "cancelled") continue;
      out.push_back(e.day_bounds ? e.title + "|" + hl::format_iso_date(*e.first_date) + "|" +
                                       hl::format_iso_date(*e.end_date)
                                 : e.title + "|" + utc_text(*e.start_ms) + "|" + utc_text(*e.end_ms));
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

// An event of no length, alone or as a moved occurrence, has no DTEND (RFC
// 5545 wants an end after the start); a reader takes it as ending where it
// starts.
TEST_F(IcsExportOutside, AnEventOfNoLengthIsWrittenWithoutAnEnd) {
  const std::int64_t at = local_ms("2026-03-10T09:00:00", "Europe/Berlin");
  service.add_event(event_row(calendar, "e1", "Reminder", "default", at, at, "Europe/Berlin"));
  service.add_event(event_row(calendar, "e2", "Hour", "default", at, at + 3'600'000, "Europe/Berlin"));
  add_series("s1", "2026-03-03T09:00:00", "Europe/Berlin", "FREQ=WEEKLY;BYDAY=TU");
  const std::int64_t moved = local_ms("2026-03-18T12:00:00", "Europe/Berlin");
  add_exception("s1", "2026-03-17T09:00:00", "Standup moved", moved, moved, "Europe/Berlin", false);

  const std::string text = export_calendar("Team", day(2026, 3, 1), day(2026, 3, 31));
  const std::int64_t start_ms = day_start_ms(day(2026, 3, 1), kViewZone);
  const std::int64_t end_ms = day_start_ms(day(2026, 3, 31), kViewZone) + 86'400'000;
  const ReadBack read = read_back(start_ms, end_ms);
  EXPECT_EQ(read.occurrences, listed_occurrences(start_ms, end_ms));
  EXPECT_EQ(read.faults, std::vector<std::string>{});
  // Each event's end, if it has one, differs from its start.
  std::istringstream lines(text);
  std::string start, end, summary;
  std::map<std::string, std::string> ends;  // summary -> DTEND's value, "" for none
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string value = line.substr(line.find(':') + 1);
    if (line == "BEGIN:VEVENT") start.clear(), end.clear(), summary.clear();
    if (line.starts_with("DTSTART")) start = value;
    if (line.starts_with("DTEND")) end = value;
    if (line.starts_with("SUMMARY:")) summary = value;
    if (line != "END:VEVENT") continue;
    EXPECT_NE(end, start) << summary;
    ends[summary] = end;
  }
  EXPECT_EQ(ends["Reminder"], "");
  EXPECT_EQ(ends["Standup moved"], "");
  EXPECT_EQ(ends["Hour"], "20260310T100000");
  // Read back by the import, it starts where it did; the import gives an
  // event that ends at its start a minute, as the calendar's import takes
  // no event of no length.
  auto again = read_ics(text, "UTC");
  ASSERT_TRUE(again) << again.error().detail;
  bool found = false;
  for (const auto& e : again->events) {
    if (e.record.title != "Reminder") continue;
    found = true;
    const auto read_start = calendar_import::resolve_source_time_ms(e.record.start);
    const auto read_end = calendar_import::resolve_source_time_ms(e.record.end);
    ASSERT_TRUE(read_start && read_end);
    EXPECT_EQ(*read_start, at);
    EXPECT_EQ(*read_end, at + 60'000);
  }
  EXPECT_TRUE(found);
}

// A range that cuts series at both ends: the file read by the outside
// reader over decades holds the calendar's occurrences in the range and
// none beyond it, a moved occurrence where it was moved to (inside the
// range or not), and a rule ended with an UNTIL of the form its start asks.
class IcsExportRange : public IcsExportOutside {
 public:
  // One occurrence as both sides print it: times as UTC, dates as dates.
  struct Occurrence {
    std::string title;
    std::int64_t start_ms = 0, end_ms = 0;
    std::string first_date, end_date;  // set for a day event
    std::string text() const {
      return first_date.empty() ? title + "|" + utc_text(start_ms) + "|" + utc_text(end_ms)
                                : title + "|" + first_date + "|" + end_date;
    }
  };

  // A series placed by dates in `zone`: its rows carry their days.
  static void place_by_dates(FakeTexts& row, const std::string& first, const std::string& end) {
    row[column::all_day] = "1";
    row[column::local_start] = first + "T00:00:00";
    row[column::local_end] = end + "T00:00:00";
    row[column::first_date] = first;
    row[column::end_date] = end;
  }

  // A slot's occurrence moved, or cancelled when `to` is empty.
  struct Change {
    std::string slot;  // the slot's wall clock ("YYYY-MM-DDTHH:MM:SS")
    std::string to;    // the new start's wall clock
  };

  // A series of the calendar: `slots` slots `step_days` apart from `first`,
  // each `hours` long (a day for a series of days).
  struct Series {
    const char* id;
    const char* title;
    const char* zone;
    const char* first;
    const char* rule;
    int step_days;
    int slots;
    bool by_dates;
    std::vector<Change> changes;
    int hours = 1;
  };

 protected:

  static std::string wall_text(date::local_seconds wall) { return date::format("%Y-%m-%dT%H:%M:%S", wall); }
  static date::local_seconds wall_of(const std::string& text) {
    date::local_seconds wall;
    std::istringstream in(text);
    in >> date::parse("%Y-%m-%dT%H:%M:%S", wall);
    return wall;
  }

  // The series in the service, and what the calendar holds of it over
  // [start_ms, end_ms), worked out from the series as stated.
  std::vector<Occurrence> add(const Series& c, std::int64_t start_ms, std::int64_t end_ms) {
    const auto length = c.by_dates ? std::chrono::seconds{86'400} : std::chrono::hours{c.hours};
    const auto bounds = [&](const std::string& wall_start) {
      const date::local_seconds wall = wall_of(wall_start);
      Occurrence o{c.title, local_ms(wall_start, c.zone), local_ms(wall_text(wall + length), c.zone), "", ""};
      if (c.by_dates) {
        o.first_date = wall_start.substr(0, 10);
        o.end_date = wall_text(wall + length).substr(0, 10);
      }
      return o;
    };
    const Occurrence head = bounds(c.first);
    FakeTexts master = event_row(calendar, c.id, c.title, "recurrence_master", head.start_ms, head.end_ms, c.zone);
    master[17] = c.rule;
    if (c.by_dates) place_by_dates(master, head.first_date, head.end_date);
    service.add_event(master);

    std::map<std::string, std::string> changed;
    for (const auto& change : c.changes) {
      changed[change.slot] = change.to;
      Occurrence at = bounds(change.to.empty() ? change.slot : change.to);
      if (!change.to.empty()) at.title = std::string(c.title) + " moved";
      FakeTexts row = event_row(calendar, std::string(c.id) + "-x-" + change.slot, at.title, "recurrence_exception",
                                at.start_ms, at.end_ms, c.zone);
      row[column::status] = change.to.empty() ? "cancelled" : "confirmed";
      row[column::series_id] = c.id;
      row[column::occurrence_key] = change.slot;
      if (c.by_dates) place_by_dates(row, at.first_date, at.end_date);
      service.add_event(row);
    }
    std::vector<Occurrence> held;
    for (int i = 0; i < c.slots; ++i) {
      const std::string slot = wall_text(wall_of(c.first) + date::days{i * c.step_days});
      const auto found = changed.find(slot);
      if (found != changed.end() && found->second.empty()) continue;
      Occurrence o = bounds(found == changed.end() ? slot : found->second);
      if (found != changed.end()) o.title = std::string(c.title) + " moved";
      if (o.start_ms < end_ms && o.end_ms > start_ms) held.push_back(o);
    }
    return held;
  }
};

// A daily series with all but every seventh day cancelled (600 of its 700),
// that seventh day a Monday; one Tuesday kept after the clocks change, one
// Monday cancelled instead. Around the range's ends: an occurrence moved past
// its end, one moved before its start, one moved into it from before and one
// from after; and one moved within it.
std::vector<IcsExportRange::Change> daily_changes() {
  std::vector<IcsExportRange::Change> out;
  const auto first = date::local_days{date::year{2026} / 6 / 1} + std::chrono::hours{9};
  for (int i = 0; i < 700; ++i) {
    const std::string slot = date::format("%Y-%m-%dT%H:%M:%S", first + date::days{i});
    if ((i % 7 != 0 && slot != "2027-03-30T09:00:00") || slot == "2027-02-22T09:00:00") out.push_back({slot, ""});
  }
  out.push_back({"2027-03-29T09:00:00", "2027-04-01T07:30:00"});
  out.push_back({"2027-01-04T09:00:00", "2026-12-30T09:00:00"});
  out.push_back({"2026-12-28T09:00:00", "2027-01-06T12:00:00"});
  out.push_back({"2027-04-05T09:00:00", "2027-03-31T18:00:00"});
  out.push_back({"2027-03-01T09:00:00", "2027-03-02T14:00:00"});
  return out;
}

TEST_F(IcsExportRange, ARangeCuttingSeriesAtBothEndsReadsBackAsTheCalendarHoldsIt) {
  const auto first = day(2027, 1, 1), last = day(2027, 3, 31);
  const std::int64_t start_ms = day_start_ms(first, kViewZone);
  const std::int64_t end_ms = day_start_ms(last, kViewZone) + 86'400'000;
  const std::vector<Series> all = {
      // 700 days at 09:00 in Berlin, over the spring's clock change.
      {"daily", "Daily", "Europe/Berlin", "2026-06-01T09:00:00", "FREQ=DAILY;COUNT=700", 1, 700, false,
       daily_changes()},
      // Mondays in New York for ever, its clocks changing on 14 March.
      {"weekly", "Weekly", "America/New_York", "2026-10-05T10:00:00", "FREQ=WEEKLY;BYDAY=MO", 7, 200, false,
       {{"2027-03-29T10:00:00", "2027-04-01T14:00:00"},
        {"2027-01-04T10:00:00", "2026-12-30T10:00:00"},
        {"2027-02-15T10:00:00", ""},
        {"2027-04-12T10:00:00", "2027-03-25T15:00:00"}}},
      // Every tenth night, two hours from 23:30: one across the range's start, one across its end.
      {"night", "Night", "Europe/Berlin", "2026-12-01T23:30:00", "FREQ=DAILY;INTERVAL=10", 10, 20, false, {}, 2},
      // Fridays, placed by dates, ending after the range.
      {"bins", "Bins", "Europe/Berlin", "2026-09-04T00:00:00", "FREQ=WEEKLY;COUNT=100", 7, 100, true,
       {{"2027-03-26T00:00:00", "2027-04-03T00:00:00"},
        {"2027-01-08T00:00:00", "2026-12-31T00:00:00"},
        {"2027-01-15T00:00:00", ""}}},
  };
  std::vector<std::string> expected;
  for (const auto& c : all) {
    for (const auto& o : add(c, start_ms, end_ms)) expected.push_back(o.text());
  }
  std::sort(expected.begin(), expected.end());
  // The calendar's own expansion of the series says the same.
  ASSERT_EQ(listed_occurrences(start_ms, end_ms), expected);

  const std::string text = export_calendar("Team", first, last);
  // Over decades: nothing of the series outside the range.
  const ReadBack read = read_back(local_ms("2000-01-01T00:00:00", "UTC"), local_ms("2037-12-31T00:00:00", "UTC"));
  EXPECT_EQ(read.occurrences, expected);
  EXPECT_EQ(read.faults, std::vector<std::string>{});
  for (const char* across : {"Daily|2027-03-30T07:00:00Z|2027-03-30T08:00:00Z",
                             "Night|2026-12-31T22:30:00Z|2027-01-01T00:30:00Z",
                             "Night|2027-03-31T21:30:00Z|2027-03-31T23:30:00Z"}) {
    EXPECT_EQ(std::count(expected.begin(), expected.end(), across), 1) << across;
  }
  // Each rule ended by an UNTIL, at a time for a timed series and at a date
  // for one of dates.
  std::istringstream lines(text);
  std::size_t rules = 0;
  bool by_dates = false, in_event = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "BEGIN:VEVENT" || line == "END:VEVENT") in_event = line == "BEGIN:VEVENT";
    if (line.starts_with("DTSTART")) by_dates = line.starts_with("DTSTART;VALUE=DATE:");
    if (!in_event || !line.starts_with("RRULE:")) continue;
    SCOPED_TRACE(line);
    ++rules;
    EXPECT_EQ(line.find("COUNT="), std::string::npos);
    const auto until = line.find("UNTIL=");
    ASSERT_NE(until, std::string::npos);
    const std::string value = line.substr(until + 6, line.find(';', until) - until - 6);
    if (by_dates) {
      EXPECT_EQ(value.size(), 8u);
    } else {
      EXPECT_TRUE(value.size() == 16 && value[8] == 'T' && value.back() == 'Z');
    }
  }
  EXPECT_EQ(rules, 4u) << text;
}

}  // namespace
}  // namespace qim_app_shared::calendar_ics
