// The corpus of calendar files under tests/corpus: each is read into the
// calendar's events, written out again, and the written file reads back to
// the same events; an outside reader (python3's icalendar) agrees with every
// written event's start, end, zone, rule and title.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <date/date.h>

#include "calendar_ics/ics_plan.h"
#include "calendar_ics/ics_reader.h"
#include "calendar_ics/ics_writer.h"

namespace qim_app_shared::calendar_ics {
namespace {

namespace fs = std::filesystem;
using calendar_import::DateOnly;
using calendar_import::ImportSourceKind;
using calendar_import::InstantTime;
using calendar_import::LocalTime;

// Files are read in place from the source tree. The two tests that walk this folder pick up a new
// file by itself, while the other tests name the files they expect to find here.
const fs::path kCorpus = fs::path(TAVIK_SOURCE_DIR) / "shared/src/calendar_ics/tests/corpus";
// Passed to the reader as the zone for times that name none: the 07:30 of floating.ics is expected
// as a wall time in this zone, so changing it breaks that expectation.
constexpr const char* kWorkingZone = "Europe/Berlin";
// A constant instead of the clock, so the writer gets the same stamp on every run.
constexpr std::int64_t kStamp = 1'767'225'600'000;  // 2026-01-01T00:00:00Z

// Binary mode keeps the line endings as they are on disk, which crlf.ics depends on. A file that
// cannot be opened yields an empty string, not an error.
std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A failed read is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The caller then gets empty contents, so it must check the size or use at(), which throws,
// before relying on an event.
IcsContents read_file(const std::string& name) {
  auto read = read_ics(file_text(kCorpus / name), kWorkingZone);
  EXPECT_TRUE(read) << name << ": " << (read ? "" : read.error().detail);
  return read ? *read : IcsContents{};
}

// The result points into `c`, so the caller has to keep the contents in a named variable for as
// long as it uses the event. The first of several equal titles wins. A miss fails the test and
// returns a static empty event, which stays valid after the return.
const IcsEvent& by_title(const IcsContents& c, const std::string& title) {
  for (const auto& e : c.events) {
    if (e.record.title == title) return e;
  }
  ADD_FAILURE() << "no event " << title;
  static const IcsEvent kNone;
  return kNone;
}

std::int64_t utc_ms(date::sys_seconds at) { return at.time_since_epoch().count() * 1000; }

TEST(IcsCorpus, EveryFileReadsWritesAndReadsBackToTheSameEvents) {
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    if (!entry.is_regular_file()) continue;  // programs/ has a test of its own
    const std::string name = entry.path().filename().string();
    const IcsContents first = read_file(name);
    // Without this an empty read would pass, as the comparison loop below would have nothing to
    // compare.
    ASSERT_FALSE(first.events.empty()) << name;
    const std::string written = write_ics(first.events, kStamp);
    auto again = read_ics(written, kWorkingZone);
    ASSERT_TRUE(again) << name << ": " << again.error().detail << "\n" << written;
    EXPECT_EQ(again->events.size(), first.events.size()) << name;
    // Events are paired by position, so writing and reading must keep their order. The size check
    // above does not stop the test, and the smaller size keeps the index inside both vectors.
    for (std::size_t i = 0; i < std::min(first.events.size(), again->events.size()); ++i) {
      IcsEvent expected = first.events[i];
      IcsEvent actual = again->events[i];
      expected.line = actual.line = 0;  // the written file has its own layout
      EXPECT_EQ(actual, expected) << name << " event " << i << "\n" << written;
    }
    ++files;
  }
  // A floor, so that an empty or shrunken folder cannot pass unnoticed. Adding files needs no
  // change here.
  EXPECT_GE(files, 9u);
}

TEST(IcsCorpus, BoundsZonesAndTextsAreRead) {
  const auto timed = read_file("timed.ics");
  // The whole variant is compared, so the kind of time counts too: an instant at the same moment
  // as this wall time would not be equal.
  EXPECT_EQ(by_title(timed, "Planning").record.start, (calendar_import::ImportSourceTime{LocalTime{"2026-03-10T09:00:00", "Europe/Berlin"}}));
  EXPECT_EQ(by_title(timed, "Planning").record.location, "Room 4");
  const auto& call = by_title(timed, "Call").record;
  using namespace std::chrono;
  EXPECT_EQ(call.start, (calendar_import::ImportSourceTime{InstantTime{utc_ms(date::sys_days{date::year{2026} / 3 / 11} + 14h)}}));
  EXPECT_EQ(call.end, (calendar_import::ImportSourceTime{InstantTime{utc_ms(date::sys_days{date::year{2026} / 3 / 11} + 14h + 45min)}}));
  EXPECT_EQ(call.status, "tentative");
  EXPECT_EQ(call.transparency, "transparent");

  const auto floating = read_file("floating.ics");
  const auto& run = floating.events.at(0).record;
  EXPECT_EQ(run.start, (calendar_import::ImportSourceTime{LocalTime{"2026-03-12T07:30:00", kWorkingZone}}));
  EXPECT_EQ(run.visibility, "private");

  const auto days = read_file("all_day.ics");
  EXPECT_EQ(by_title(days, "Holiday").record.end, (calendar_import::ImportSourceTime{DateOnly{"2026-04-02"}}));
  EXPECT_EQ(by_title(days, "Conference").record.start, (calendar_import::ImportSourceTime{DateOnly{"2026-04-06"}}));
  // The end date is exclusive, as DTEND is in iCalendar: from 6 to 9 April the conference fills
  // the 6th, 7th and 8th.
  EXPECT_EQ(by_title(days, "Conference").record.end, (calendar_import::ImportSourceTime{DateOnly{"2026-04-09"}}));

  // A zone only the file describes, either side of its daylight-saving change.
  const auto dst = read_file("dst_zone.ics");
  // Expected as an instant, since the zone has no database name to keep with a wall time. 08:00Z
  // here and 07:00Z in July need the offset in force on each date.
  EXPECT_EQ(by_title(dst, "Winter review").record.start,
            (calendar_import::ImportSourceTime{InstantTime{utc_ms(date::sys_days{date::year{2026} / 1 / 15} + 8h)}}));
  EXPECT_EQ(by_title(dst, "Summer review").record.start,
            (calendar_import::ImportSourceTime{InstantTime{utc_ms(date::sys_days{date::year{2026} / 7 / 15} + 7h)}}));
  // A Windows zone name on a repeating event is the database's zone.
  const auto& lunch = by_title(dst, "Lunch").record;
  EXPECT_EQ(lunch.kind, ImportSourceKind::Master);
  EXPECT_EQ(lunch.start, (calendar_import::ImportSourceTime{LocalTime{"2026-03-02T12:00:00", "Europe/Berlin"}}));

  const auto unicode = read_file("unicode.ics");
  const auto& cafe = unicode.events.at(0).record;
  // Comma, semicolon and line break are escaped in iCalendar text; the expected strings hold them
  // unescaped.
  EXPECT_EQ(cafe.title, "Café ☕ 東京 — Ünïcödé, größer; ok");
  EXPECT_EQ(cafe.description, "First line\nSecond line: Привет, мир 🎉");
  EXPECT_EQ(cafe.location, "渋谷");

  const auto folded_file = read_file("folded.ics");
  const auto& folded = folded_file.events.at(0).record;
  EXPECT_EQ(folded.title, "A long title that is folded across several lines of the file so that a reader must join them: "
                          "Zürich–Genève");
  // A fold may fall between the bytes of one UTF-8 character, so lines have to be joined as bytes
  // before the text is taken as characters.
  EXPECT_EQ(folded.description, "Folded in the middle of a character: ÄÖ and on with a tab.");
  EXPECT_EQ(folded.source_uid, "folded-with-a-long-uid-that-goes-on-and-on-beyond-the-line-length@example.org");

  EXPECT_EQ(read_file("crlf.ics").events.at(0).record.title, "Line endings of the network kind");
}

TEST(IcsCorpus, WeeklySeriesKeepsItsExclusionsAndItsMovedOccurrence) {
  const auto weekly = read_file("weekly.ics");
  // Stops the test here, because the indexing below is unchecked.
  ASSERT_EQ(weekly.events.size(), 2u);
  const auto& master = weekly.events[0].record;
  EXPECT_EQ(master.kind, ImportSourceKind::Master);
  EXPECT_EQ(master.rrule, "FREQ=WEEKLY;COUNT=10;BYDAY=MO");
  // Exclusions are wall times without a zone, in the same form as the slot a moved occurrence
  // replaces.
  EXPECT_EQ(master.exdates, (std::vector<std::string>{"2026-01-19T10:00:00", "2026-01-26T10:00:00"}));
  const auto& moved = weekly.events[1].record;
  EXPECT_EQ(moved.kind, ImportSourceKind::Exception);
  // Two fields tie the moved occurrence to its series: the master's id and the slot's original
  // wall time. Here Monday 12 January at 10:00 gives way to Tuesday the 13th at 15:00.
  EXPECT_EQ(moved.master_source_id, master.source_id);
  EXPECT_EQ(moved.recurrence_original_local, "2026-01-12T10:00:00");
  EXPECT_EQ(moved.start, (calendar_import::ImportSourceTime{LocalTime{"2026-01-13T15:00:00", "Europe/Berlin"}}));
  EXPECT_EQ(moved.title, "Team meeting (moved)");
}

TEST(IcsCorpus, OnlyDisplayAlarmsBeforeTheStartBecomeReminders) {
  // Minutes before the start, 1440 being a whole day. The vector comparison also fails on an extra
  // reminder or another order.
  EXPECT_EQ(read_file("alarm.ics").events.at(0).reminder_minutes, (std::vector<std::int32_t>{15, 1440}));
}

// python3 with icalendar reads each written file; one line per event.
constexpr const char* kOutsideReader = R"PY(
import sys, icalendar, datetime
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
for ev in cal.walk('VEVENT'):
    def bound(name):
        prop = ev.get(name)
        dt = prop.dt
        if not isinstance(dt, datetime.datetime):
            return dt.isoformat()
        if dt.tzinfo is not None and dt.utcoffset() == datetime.timedelta(0) and 'TZID' not in prop.params:
            return dt.replace(tzinfo=None).isoformat() + 'Z'
        return dt.replace(tzinfo=None).isoformat() + '@' + prop.params.get('TZID', '')
    rule = ev.get('RRULE')
    rule = rule.to_ical().decode() if rule is not None else ''
    rid = ev.get('RECURRENCE-ID')
    rid = rid.dt.replace(tzinfo=None).isoformat() if rid is not None else ''
    print('|'.join([str(ev.get('SUMMARY')), bound('DTSTART'), bound('DTEND'), rule, rid]))
)PY";

// Has to print exactly what `bound` prints in the script above: a date alone, a wall time with its
// zone as "2026-03-10T09:00:00@Europe/Berlin", or a UTC time as "2026-03-11T14:00:00Z".
std::string our_bound(const calendar_import::ImportSourceTime& t) {
  if (const auto* day = std::get_if<DateOnly>(&t)) return day->date;
  if (const auto* local = std::get_if<LocalTime>(&t)) {
    // A wall time in UTC is expected in the file with a Z and no TZID, which the script also
    // prints with a Z.
    return local->time_zone == "UTC" ? local->local + "Z" : local->local + "@" + local->time_zone;
  }
  // Whole seconds make %S print no fraction, matching Python's isoformat for a time without
  // microseconds.
  const date::sys_seconds at{std::chrono::seconds{std::get<InstantTime>(t).epoch_ms / 1000}};
  return date::format("%Y-%m-%dT%H:%M:%S", at) + "Z";
}

TEST(IcsCorpus, AnOutsideReaderAgreesWithEveryWrittenEvent) {
  // The system's python3 carries the distribution's module even where
  // another python3 comes first on the PATH.
  std::string python;
  for (const char* candidate : {"/usr/bin/python3", "python3"}) {
    const std::string probe = std::string(candidate) + " -c 'import icalendar' >/dev/null 2>&1";
    // Zero means that the interpreter started and the import worked; a missing python3 gives
    // another status, and the next candidate is tried.
    if (std::system(probe.c_str()) == 0) {
      python = candidate;
      break;
    }
  }
  if (python.empty()) GTEST_SKIP() << "python3 with the icalendar module is not installed";
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("ics_outside_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  {
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before python runs it. The block around the written calendar below does the same.
    std::ofstream(folder / "reader.py") << kOutsideReader;
  }
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    if (!entry.is_regular_file()) continue;  // programs/ has a test of its own
    const std::string name = entry.path().filename().string();
    const IcsContents contents = read_file(name);
    {
      std::ofstream out(folder / name, std::ios::binary);
      out << write_ics(contents.events, kStamp);
    }
    // The shell splits this at spaces, so corpus file names and the temporary path must each be a
    // single plain word.
    const std::string command = python + " " + (folder / "reader.py").string() + " " + (folder / name).string();
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // The output is read to its end before closing, so the script cannot block on a full pipe. A
    // written event without DTSTART or DTEND raises an error in `bound` and shows up here as a
    // non-zero exit.
    EXPECT_EQ(::pclose(pipe), 0) << name << "\n" << output;
    std::string expected;
    for (const auto& e : contents.events) {
      const auto& r = e.record;
      std::string rid = r.recurrence_original_local;
      // Built from the events as first read from the corpus, in their order and with the script's
      // field order. An empty rule or slot leaves an empty field, as it does in the script.
      expected += r.title + "|" + our_bound(r.start) + "|" + our_bound(r.end) + "|" + r.rrule + "|" + rid + "\n";
    }
    EXPECT_EQ(output, expected) << name;
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace qim_app_shared::calendar_ics
