// Calendar files shaped to hurt a reader: nesting a million deep, a zone
// whose rules change the clock every second, more values on one line than
// libical keeps, more events than an import takes, one UID for many events,
// and paths that are no calendar file at all. Each is refused saying why
// (a path with the sentence the user reads, a text with the reader's
// refusal), or read whole; none crashes, waits or grows without end.

#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <date/tz.h>

#include "calendar_ics/ics_file.h"
#include "calendar_ics/ics_reader.h"
#include "calendar_import/google_import_pages.h"

namespace qim_app_shared::calendar_ics {
namespace hostile_files {
namespace {

namespace fs = std::filesystem;
using calendar_import::InstantTime;
using calendar_import::LocalTime;

std::string calendar(const std::string& body) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

std::string nested(std::size_t depth, const std::string& name) {
  std::string out;
  out.reserve(depth * (2 * name.size() + 13));
  for (std::size_t i = 0; i < depth; ++i) out += "BEGIN:" + name + "\r\n";
  for (std::size_t i = 0; i < depth; ++i) out += "END:" + name + "\r\n";
  return out;
}

std::string event(const std::string& uid, const std::string& inside) {
  return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTART:20260105T100000Z\r\nDTEND:20260105T110000Z\r\nSUMMARY:" + uid +
         "\r\n" + inside + "END:VEVENT\r\n";
}

constexpr IcsRefusal::Kind kTooDeep = IcsRefusal::Kind::TooDeep;

TEST(IcsHostile, NestingDeeperThanAnyCalendarIsRefusedBeforeItIsWalked) {
  struct Case {
    const char* name;
    std::string file;
    std::optional<IcsRefusal::Kind> refused;
  };
  const Case cases[] = {
      {"a million inside an event", calendar(event("deep", nested(1'000'000, "X-A"))), kTooDeep},
      {"a million alarms", calendar(event("alarms", nested(1'000'000, "VALARM"))), kTooDeep},
      {"a million at the top", calendar(nested(1'000'000, "X-A")), kTooDeep},
      {"nine levels", calendar(event("nine", nested(7, "X-A"))), kTooDeep},
      {"eight levels", calendar(event("eight", nested(6, "X-A"))), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = read_ics(c.file, "Europe/Berlin");
    ASSERT_EQ(read.has_value(), !c.refused);
    if (c.refused) {
      EXPECT_EQ(read.error().kind, *c.refused);
    } else {
      ASSERT_EQ(read->events.size(), 1u);
    }
  }
}

// The instant an event's start names, whichever form the reader gives it.
std::optional<std::int64_t> start_ms(const IcsEvent& e) {
  if (const auto* instant = std::get_if<InstantTime>(&e.record.start)) return instant->epoch_ms;
  if (const auto* local = std::get_if<LocalTime>(&e.record.start)) {
    std::istringstream in(local->local);
    date::local_seconds wall;
    in >> date::parse("%Y-%m-%dT%H:%M:%S", wall);
    if (in.fail()) return std::nullopt;
    const auto at = date::locate_zone(local->time_zone)->to_sys(wall);
    return at.time_since_epoch().count() * 1000;
  }
  return std::nullopt;
}

// A zone only the file describes: one STANDARD part, whose offset holds in
// January, and an event at 10:00 in it.
std::string zone_file(const std::string& tzid, const std::string& rule, const std::string& from,
                      const std::string& to) {
  return calendar("BEGIN:VTIMEZONE\r\nTZID:" + tzid +
                  "\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\nRRULE:" + rule + "\r\nTZOFFSETFROM:" + from +
                  "\r\nTZOFFSETTO:" + to + "\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                  "BEGIN:VEVENT\r\nUID:zoned\r\nDTSTART;TZID=" + tzid + ":20260105T100000\r\nDTEND;TZID=" + tzid +
                  ":20260105T110000\r\nSUMMARY:Zoned\r\nEND:VEVENT\r\n");
}

TEST(IcsHostile, AZoneWhoseRulesNoRealZoneHasIsLeftOutBeforeLibicalExpandsIt) {
  constexpr std::int64_t k0900Z = 1'767'603'600'000;  // 2026-01-05T09:00:00Z
  const std::string yearly = "FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU";
  struct Case {
    const char* name;
    std::string file;
    bool read;  // else left out as in a zone the calendar does not know
  };
  const Case cases[] = {
      {"yearly", zone_file("Custom/Zone", yearly, "+0200", "+0100"), true},
      {"monthly", zone_file("Custom/Zone", "FREQ=MONTHLY;BYDAY=-1SU", "+0200", "+0100"), true},
      {"old style days", zone_file("Custom/Zone", "FREQ=YEARLY;BYMONTH=10;BYDAY=SU;BYMONTHDAY=8,9,10,11,12,13,14",
                                   "+020000", "+010000"), true},
      {"every second", zone_file("Custom/Zone", "FREQ=SECONDLY", "+0200", "+0100"), false},
      {"every minute", zone_file("Custom/Zone", "FREQ=MINUTELY;INTERVAL=1", "+0200", "+0100"), false},
      {"hourly", zone_file("Custom/Zone", "FREQ=HOURLY", "+0200", "+0100"), false},
      {"daily", zone_file("Custom/Zone", "FREQ=DAILY", "+0200", "+0100"), false},
      {"weekly", zone_file("Custom/Zone", "FREQ=WEEKLY", "+0200", "+0100"), false},
      {"yearly every hour", zone_file("Custom/Zone", yearly + ";BYHOUR=0,1,2,3,4,5,6,7,8,9,10,11", "+0200", "+0100"),
       false},
      {"yearly every second", zone_file("Custom/Zone", "FREQ=YEARLY;BYSECOND=0,1,2", "+0200", "+0100"), false},
      {"yearly at one time of day", zone_file("Custom/Zone", "FREQ=YEARLY;BYMINUTE=0;BYHOUR=3;BYSECOND=0;BYDAY=-1SU;BYMONTH=10",
                                              "+0200", "+0100"), true},
      {"monthly at one hour", zone_file("Custom/Zone", "FREQ=MONTHLY;BYHOUR=03;BYDAY=-1SU", "+0200", "+0100"), true},
      {"two hours", zone_file("Custom/Zone", yearly + ";BYHOUR=2,3", "+0200", "+0100"), false},
      {"hour 24", zone_file("Custom/Zone", yearly + ";BYHOUR=24", "+0200", "+0100"), false},
      {"minute 60", zone_file("Custom/Zone", yearly + ";BYMINUTE=60", "+0200", "+0100"), false},
      {"second 60", zone_file("Custom/Zone", yearly + ";BYSECOND=60", "+0200", "+0100"), false},
      {"negative hour", zone_file("Custom/Zone", yearly + ";BYHOUR=-1", "+0200", "+0100"), false},
      {"empty minute", zone_file("Custom/Zone", yearly + ";BYMINUTE=", "+0200", "+0100"), false},
      {"no frequency", zone_file("Custom/Zone", "BYMONTH=10", "+0200", "+0100"), false},
      {"offset of 2^31", zone_file("Custom/Zone", yearly, "+2147483648", "-2147483648"), false},
      {"offset of a day", zone_file("Custom/Zone", yearly, "+0200", "+2400"), false},
      {"every second, by a database name", zone_file("Europe/Berlin", "FREQ=SECONDLY", "+0200", "+0100"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = read_ics(c.file, "Europe/Berlin");
    ASSERT_TRUE(read) << read.error().detail;
    if (c.read) {
      ASSERT_EQ(read->events.size(), 1u);
      EXPECT_EQ(start_ms(read->events[0]), k0900Z);
    } else {
      EXPECT_TRUE(read->events.empty());
      ASSERT_EQ(read->skipped.size(), 1u);
      EXPECT_EQ(read->skipped[0].reason, IcsSkipReason::UnknownZone);
    }
  }
}

// A file describes a hundred zones of its own at most, each with 400
// STANDARD and DAYLIGHT parts at most; past them a zone is left out, and
// the events in it with it.
TEST(IcsHostile, ZonesPastWhatAFileDescribesAreLeftOut) {
  const auto zone = [](const std::string& tzid, std::size_t parts) {
    std::string out = "BEGIN:VTIMEZONE\r\nTZID:" + tzid + "\r\n";
    for (std::size_t i = 0; i < parts; ++i) {
      out += "BEGIN:STANDARD\r\nDTSTART:" + std::to_string(1601 + i) +
             "0101T000000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n";
    }
    return out + "END:VTIMEZONE\r\n";
  };
  const auto zoned = [](const std::string& tzid) {
    return "BEGIN:VEVENT\r\nUID:" + tzid + "\r\nDTSTART;TZID=" + tzid + ":20260105T100000\r\nDTEND;TZID=" + tzid +
           ":20260105T110000\r\nSUMMARY:" + tzid + "\r\nEND:VEVENT\r\n";
  };
  std::string body = zone("Parts/Most", 400) + zone("Parts/Past", 401);
  for (int i = 0; i < 99; ++i) body += zone("Zone/" + std::to_string(i), 1);
  body += zoned("Parts/Most") + zoned("Parts/Past") + zoned("Zone/97") + zoned("Zone/98");
  auto read = read_ics(calendar(body), "Europe/Berlin");
  ASSERT_TRUE(read) << read.error().detail;
  // Zone/97 is the hundredth the file describes, Zone/98 the hundred and first.
  ASSERT_EQ(read->events.size(), 2u);
  EXPECT_EQ(read->events[0].record.title, "Parts/Most");
  EXPECT_EQ(read->events[1].record.title, "Zone/97");
  ASSERT_EQ(read->skipped.size(), 2u);
  EXPECT_EQ(read->skipped[0].title, "Parts/Past");
  EXPECT_EQ(read->skipped[1].title, "Zone/98");
  for (const auto& s : read->skipped) EXPECT_EQ(s.reason, IcsSkipReason::UnknownZone);
}

// `count` values from 2026-01-02 on, a day apart: dates, or times at 10:00.
std::vector<std::string> day_values(std::size_t count, bool dates) {
  std::vector<std::string> out;
  const date::sys_days first = date::year{2026} / 1 / 2;
  for (std::size_t i = 0; i < count; ++i) {
    out.push_back(date::format(dates ? "%Y%m%d" : "%Y%m%dT100000", first + date::days(i)));
  }
  return out;
}

std::string series_file(const std::string& start, const std::string& name, const std::string& params,
                        const std::vector<std::string>& values, bool one_line) {
  std::string lines;
  if (one_line) {
    std::string joined;
    for (const auto& v : values) joined += (joined.empty() ? "" : ",") + v;
    lines = name + params + ":" + joined + "\r\n";
  } else {
    for (const auto& v : values) lines += name + params + ":" + v + "\r\n";
  }
  return calendar("BEGIN:VEVENT\r\nUID:series\r\n" + start + "RRULE:FREQ=DAILY;COUNT=1200\r\n" + lines +
                  "SUMMARY:Series\r\nEND:VEVENT\r\n");
}

TEST(IcsHostile, EveryValueOfALongExdateOrRdateLineIsKeptInItsOrder) {
  const std::string timed =
      "DTSTART;TZID=Europe/Berlin:20260101T100000\r\nDTEND;TZID=Europe/Berlin:20260101T110000\r\n";
  const std::string all_day = "DTSTART;VALUE=DATE:20260101\r\n";
  struct Case {
    const char* name;
    std::string start;
    std::string property;
    std::string params;
    std::size_t count;
    bool dates;
  };
  const Case cases[] = {
      {"600 excluded times", timed, "EXDATE", ";TZID=Europe/Berlin", 600, false},
      {"1000 excluded dates", all_day, "EXDATE", ";VALUE=DATE", 1000, true},
      {"1001 excluded times in UTC", timed, "EXDATE", "", 1001, false},
      {"600 added times", timed, "RDATE", ";TZID=Europe/Berlin", 600, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> values = day_values(c.count, c.dates);
    if (c.params.empty()) {
      for (auto& v : values) v += "Z";
    }
    auto one = read_ics(series_file(c.start, c.property, c.params, values, true), "Europe/Berlin");
    auto each = read_ics(series_file(c.start, c.property, c.params, values, false), "Europe/Berlin");
    ASSERT_TRUE(one) << one.error().detail;
    ASSERT_TRUE(each) << each.error().detail;
    ASSERT_EQ(one->events.size(), 1u);
    ASSERT_EQ(each->events.size(), 1u);
    const auto& listed = c.property == "EXDATE" ? one->events[0].record.exdates : one->events[0].record.rdates;
    const auto& apart = c.property == "EXDATE" ? each->events[0].record.exdates : each->events[0].record.rdates;
    EXPECT_EQ(listed.size(), c.count);
    EXPECT_EQ(listed, apart) << "one line reads as the same values on lines of their own";
  }
}

// Refused by count while the lines are read: the unreadable line after the
// events is never reached.
// Whatever else is wrong with the file, and wherever: a line that is not
// UTF-8 before or after them, the calendar ending before them, the events
// written folded.
TEST(IcsHostile, MoreEventsThanAnImportTakesAreRefusedBeforeTheRestIsRead) {
  std::string events, folded;
  for (std::size_t i = 0; i <= calendar_import::kMaxImportItems; ++i) {
    events += "BEGIN:VEVENT\r\nEND:VEVENT\r\n";
    folded += "BEGIN:VEV\r\n ENT\r\nEND:VEVENT\r\n";
  }
  const std::string head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
  const std::pair<const char*, std::string> cases[] = {
      {"not UTF-8 after them", calendar(events + "X-NOTE:\xff\r\n")},
      {"not UTF-8 before them", calendar("X-NOTE:\xff\r\n" + events)},
      {"after the calendar", calendar("") + events},
      {"unpaired before them", head + "END:VEVENT\r\n" + events + "END:VCALENDAR\r\n"},
      {"folded", calendar(folded)},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    auto read = read_ics(file, "Europe/Berlin");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, IcsRefusal::Kind::TooLarge);
  }
}

// A NUL byte, which no calendar line may hold (and libical takes for the
// end of its text), on any line of an event: that event is left out with
// its line and reason, the others read. In the calendar's own lines or a
// zone, which every event is read with, the file is refused at its line.
TEST(IcsHostile, ALineHoldingANulLeavesItsEventOutWithItsReason) {
  using namespace std::string_literals;
  const std::string kept = event("kept", "");
  struct Case {
    const char* name;
    std::string inside;  // the event's own lines, after its UID
    std::string title;   // the skipped event's, as the plan shows it
  };
  const std::string times = "DTSTART:20260105T100000Z\r\nDTEND:20260105T110000Z\r\n";
  const Case cases[] = {
      {"in the title", times + "SUMMARY:Lunch\0 at noon\r\n"s, "Untitled event"},
      {"in the description", times + "SUMMARY:Lunch\r\nDESCRIPTION:bring\0cake\r\n"s, "Lunch"},
      {"in the start", "DTSTART:2026\0" "0105T100000Z\r\nSUMMARY:Lunch\r\n"s, "Lunch"},
      {"in an unread property", times + "SUMMARY:Lunch\r\nX-NOTE:\0\r\n"s, "Lunch"},
      {"in a line that is no property", times + "SUMMARY:Lunch\r\n\0\r\n"s, "Lunch"},
      {"in an alarm", times + "SUMMARY:Lunch\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:\0\r\n"s +
                          "TRIGGER:-PT5M\r\nEND:VALARM\r\n",
       "Lunch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The event on file lines 4 on, after it the one kept.
    const auto read = read_ics(calendar("BEGIN:VEVENT\r\nUID:nul\r\n" + c.inside + "END:VEVENT\r\n" + kept),
                               "Europe/Berlin");
    ASSERT_TRUE(read) << read.error().detail;
    ASSERT_EQ(read->events.size(), 1u);
    EXPECT_EQ(read->events[0].record.title, "kept");
    ASSERT_EQ(read->skipped.size(), 1u);
    EXPECT_EQ(read->skipped[0].reason, IcsSkipReason::UnreadableLine);
    EXPECT_EQ(read->skipped[0].line, 4u);
    EXPECT_EQ(read->skipped[0].title, c.title);
  }
  // An overridden occurrence with a NUL is left out alone; its series reads.
  const auto moved = read_ics(
      calendar("BEGIN:VEVENT\r\nUID:s\r\nDTSTART:20260105T100000Z\r\nDTEND:20260105T110000Z\r\nRRULE:FREQ=DAILY;"
               "COUNT=3\r\nSUMMARY:Series\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:s\r\nRECURRENCE-ID:20260106T100000Z\r\n"
               "DTSTART:20260106T120000Z\r\nDTEND:20260106T130000Z\r\nSUMMARY:Moved\0\r\nEND:VEVENT\r\n"s),
      "Europe/Berlin");
  ASSERT_TRUE(moved) << moved.error().detail;
  ASSERT_EQ(moved->events.size(), 1u);
  EXPECT_EQ(moved->events[0].record.title, "Series");
  ASSERT_EQ(moved->skipped.size(), 1u);
  EXPECT_EQ(moved->skipped[0].reason, IcsSkipReason::UnreadableLine);
  EXPECT_EQ(moved->skipped[0].line, 11u);

  const std::pair<const char*, std::string> refused[] = {
      {"in the calendar's lines", calendar("X-WR-CALNAME:Te\0am\r\n"s + kept)},
      {"in a zone", calendar("BEGIN:VTIMEZONE\r\nTZID:Custom\0\r\nEND:VTIMEZONE\r\n"s + kept)},
  };
  for (const auto& [name, file] : refused) {
    SCOPED_TRACE(name);
    const auto read = read_ics(file, "Europe/Berlin");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, IcsRefusal::Kind::BadLine);
    EXPECT_EQ(read.error().line, 4u + (std::string(name) == "in a zone"));
  }
}

// libical reads 100 parameters of a property and takes the rest for its
// value: up to 100 read as written, more refuse the file at their line, a
// million of them as fast as the line is read.
TEST(IcsHostile, ALineOfMoreParametersThanLibicalReadsIsRefusedAtItsLine) {
  const auto with = [](std::size_t count) {
    std::string params;
    for (std::size_t i = 0; i < count; ++i) params += ";X-P" + std::to_string(i) + "=\"a;b:c\"";
    return calendar("BEGIN:VEVENT\r\nUID:p\r\nDTSTART" + params + ":20260105T100000Z\r\nDTEND:20260105T110000Z\r\n"
                    "SUMMARY" + params + ":Lunch\r\nEND:VEVENT\r\n");
  };
  const auto read = read_ics(with(100), "Europe/Berlin");
  ASSERT_TRUE(read) << read.error().detail;
  ASSERT_EQ(read->events.size(), 1u);
  EXPECT_EQ(read->events[0].record.title, "Lunch");
  EXPECT_EQ(read->events[0].record.start, calendar_import::ImportSourceTime{InstantTime{1'767'607'200'000}});
  for (const std::size_t count : {101u, 1'000u, 1'000'000u}) {
    SCOPED_TRACE(count);
    const auto refused = read_ics(with(count), "Europe/Berlin");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, IcsRefusal::Kind::BadLine);
    EXPECT_EQ(refused.error().line, 6u);
  }
}

std::string id_of(const std::string& text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  std::string hex;
  for (unsigned char b : digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return "ics:" + hex.substr(0, 40);
}

// The ids of events sharing a UID are the ones files imported before were
// given: the first the UID's, each later one "#n" with the smallest free n
// from 2, around a UID that happens to be "u#3".
TEST(IcsHostile, EventsSharingAUidTakeTheIdsTheyAlwaysTook) {
  const std::vector<std::string> uids = {"u", "u", "u#3", "u", "other", "u", "other"};
  const std::vector<std::string> ids = {"u", "u#2", "u#3", "u#4", "other", "u#5", "other#2"};
  std::string body;
  for (const auto& uid : uids) body += event(uid, "");
  auto read = read_ics(calendar(body), "Europe/Berlin");
  ASSERT_TRUE(read) << read.error().detail;
  ASSERT_EQ(read->events.size(), ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(read->events[i].record.source_id, id_of(ids[i])) << i;
}

// An empty file, and one of a byte-order mark alone, hold no calendar, and
// are refused as no calendar file. (An empty view holds no pointer at all,
// which the line reader must never hand to the C library.)
TEST(IcsHostile, AnEmptyFileIsRefusedAsNoCalendar) {
  for (const std::string_view bytes : {std::string_view(), std::string_view("\xEF\xBB\xBF")}) {
    SCOPED_TRACE(bytes.size());
    const auto read = read_ics(bytes, "Europe/Berlin");
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().kind, IcsRefusal::Kind::NotCalendar);
  }
}

TEST(IcsHostile, APathThatIsNoCalendarFileSaysWhy) {
  const fs::path folder = fs::temp_directory_path() / ("ics_hostile_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "folder");
  ASSERT_EQ(::mkfifo((folder / "fifo.ics").c_str(), 0600), 0);
  const std::string own = calendar(event("own", ""));
  std::ofstream(folder / "own.ics", std::ios::binary) << own;
  fs::create_symlink(folder / "own.ics", folder / "link.ics");
  {
    std::ofstream(folder / "huge.ics", std::ios::binary) << own;
    fs::resize_file(folder / "huge.ics", (64u << 20) + 1);  // sparse: no 64 MB written
  }
  struct Case {
    fs::path path;
    std::optional<std::string> message;  // none: read
  };
  const Case cases[] = {
      {folder / "fifo.ics", (folder / "fifo.ics").string() + " is not a regular file."},
      {"/dev/zero", "/dev/zero is not a regular file."},
      {folder / "folder", (folder / "folder").string() + " is not a regular file."},
      {folder / "huge.ics", (folder / "huge.ics").string() + " is larger than 64 MB."},
      {folder / "missing.ics", (folder / "missing.ics").string() + " does not exist."},
      {folder / "link.ics", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    auto bytes = read_calendar_file_bytes(c.path);
    ASSERT_EQ(bytes.has_value(), !c.message);
    if (bytes) {
      EXPECT_EQ(*bytes, own);
    } else {
      EXPECT_EQ(bytes.error().message, *c.message);
    }
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace hostile_files
}  // namespace qim_app_shared::calendar_ics
