// What the reader makes of the shapes other programs give their events: a
// DURATION across a clock change, an event without an end, a line it cannot
// read, a text ending in a space or written so libical need not read it, a
// zone only the file describes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar_ics/ics_lines.h"
#include "calendar_ics/ics_plan.h"
#include "calendar_ics/ics_reader.h"
#include "calendar_import/import_review.h"

namespace qim_app_shared::calendar_ics {
namespace reading_test {
namespace {

using calendar_import::ImportSourceKind;
using calendar_import::InstantTime;
using calendar_import::LocalTime;

std::string calendar(const std::string& body) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

std::string event(const std::string& uid, const std::string& lines) {
  return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + uid + "\r\n" + lines + "END:VEVENT\r\n";
}

std::int64_t ms_of(const calendar_import::ImportSourceTime& t) {
  const auto ms = calendar_import::resolve_source_time_ms(t);
  EXPECT_TRUE(ms);
  return ms ? *ms : 0;
}

struct LengthCase {
  const char* name;
  std::string lines;
  std::int64_t minutes;  // from the start's instant to the end's
};

TEST(IcsReading, ADurationsTimeIsExactAndItsDaysFollowTheWallClock) {
  const std::vector<LengthCase> cases = {
      {"two hours over New York's repeated hour", "DTSTART;TZID=America/New_York:20241103T003000\r\nDURATION:PT2H\r\n",
       120},
      {"an hour from London's first 01:15", "DTSTART;TZID=Europe/London:20241027T011500\r\nDURATION:PT1H\r\n", 60},
      {"an hour into Berlin's skipped hour", "DTSTART;TZID=Europe/Berlin:20240331T013000\r\nDURATION:PT1H\r\n", 60},
      {"a day over a clock change is 23 hours", "DTSTART;TZID=Europe/Berlin:20240330T120000\r\nDURATION:P1D\r\n",
       23 * 60},
      {"a day and an hour", "DTSTART;TZID=Europe/Berlin:20241026T120000\r\nDURATION:P1DT1H\r\n", 26 * 60},
      {"floating, in the working zone", "DTSTART:20241027T013000\r\nDURATION:PT90M\r\n", 90},
      {"UTC", "DTSTART:20241027T013000Z\r\nDURATION:P1W\r\n", 7 * 24 * 60},
      {"a time without an end", "DTSTART;TZID=Europe/Berlin:20240605T090000\r\n", 1},
      {"a time ending at its start", "DTSTART:20240605T090000Z\r\nDTEND:20240605T090000Z\r\n", 1},
      {"no length", "DTSTART:20240605T090000Z\r\nDURATION:PT0S\r\n", 1},
      {"a date without an end", "DTSTART;VALUE=DATE:20240605\r\n", 24 * 60},
      {"a date ending at its start", "DTSTART;VALUE=DATE:20240605\r\nDTEND;VALUE=DATE:20240605\r\n", 24 * 60},
      {"a date and two days", "DTSTART;VALUE=DATE:20240605\r\nDURATION:P2D\r\n", 2 * 24 * 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = read_ics(calendar(event("e", c.lines)), "Europe/Berlin");
    ASSERT_TRUE(read) << read.error().detail;
    ASSERT_EQ(read->events.size(), 1u);
    const auto& r = read->events[0].record;
    EXPECT_EQ(ms_of(r.end) - ms_of(r.start), c.minutes * 60'000);
    auto plan = plan_ics_import(std::move(*read), IcsTargetHoldings{});
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->accepted.size(), 1u) << "the review keeps it";
  }
}

// The end a wall clock reads back to the same instant, in the event's zone
// where the zone shows that wall time once. A series is expanded by its
// length on the wall clock, so its first event has the length every
// ordinary occurrence has.
TEST(IcsReading, AnEndInTheRepeatedHourKeepsItsInstantAndASeriesItsWallClockLength) {
  const std::string start = "DTSTART;TZID=America/New_York:20241103T003000\r\n";
  auto read = read_ics(calendar(event("e", start + "DURATION:PT2H\r\n") + event("f", start + "DURATION:PT3H\r\n") +
                                event("s", start + "DURATION:PT2H\r\nRRULE:FREQ=DAILY;COUNT=3\r\n")),
                       "Europe/Berlin");
  ASSERT_TRUE(read);
  ASSERT_EQ(read->events.size(), 3u);
  EXPECT_EQ(read->events[0].record.end, calendar_import::ImportSourceTime{InstantTime{1'730'615'400'000}});
  EXPECT_EQ(read->events[1].record.end,
            (calendar_import::ImportSourceTime{LocalTime{"2024-11-03T02:30:00", "America/New_York"}}));
  EXPECT_EQ(read->events[2].record.end,
            (calendar_import::ImportSourceTime{LocalTime{"2024-11-03T02:30:00", "America/New_York"}}));
}

struct SkipCase {
  const char* name;
  std::string lines;
  IcsSkipReason reason;
};

TEST(IcsReading, AnEventWithALineItNeedsUnreadableIsLeftOutWithItsReason) {
  const std::vector<SkipCase> cases = {
      {"unreadable end", "DTSTART:20240605T090000Z\r\nDTEND:garbage\r\n", IcsSkipReason::UnreadableEnd},
      {"unreadable length", "DTSTART:20240605T090000Z\r\nDURATION:PT1Q\r\n", IcsSkipReason::UnreadableEnd},
      {"a length beyond 32 bits", "DTSTART:20240605T090000Z\r\nDURATION:P999999999999999999W\r\n",
       IcsSkipReason::UnreadableEnd},
      {"a length beyond the calendar", "DTSTART:20240605T090000Z\r\nDURATION:P999999W\r\n",
       IcsSkipReason::UnreadableEnd},
      {"unreadable rule", "DTSTART:20240605T090000Z\r\nRRULE:FREQ=WEEKLY;BYDAY=XX\r\n",
       IcsSkipReason::UnreadableRepeat},
      {"unreadable excluded date", "DTSTART:20240605T090000Z\r\nRRULE:FREQ=DAILY\r\nEXDATE:sixth of June\r\n",
       IcsSkipReason::UnreadableRepeat},
      {"unreadable occurrence", "RECURRENCE-ID:June\r\nDTSTART:20240605T090000Z\r\n", IcsSkipReason::UnreadableRepeat},
      {"unreadable start", "DTSTART:20240605T0900\r\n", IcsSkipReason::NoStart},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = read_ics(calendar(event("bad", c.lines) + event("good", "DTSTART;VALUE=DATE:20240605\r\n")),
                         "Europe/Berlin");
    ASSERT_TRUE(read) << read.error().detail;
    ASSERT_EQ(read->events.size(), 1u);
    EXPECT_EQ(read->events[0].record.title, "good");
    ASSERT_EQ(read->skipped.size(), 1u);
    EXPECT_EQ(read->skipped[0].title, "bad");
    EXPECT_EQ(read->skipped[0].reason, c.reason);
  }
  EXPECT_EQ(skip_reason_text(IcsSkipReason::UnreadableEnd), "The event’s end or length cannot be read.");
  EXPECT_EQ(skip_reason_text(IcsSkipReason::UnreadableRepeat), "The event’s repeating dates cannot be read.");
}

TEST(IcsReading, ALineTheImportDoesNotNeedIsLeftOutAndTheEventKept) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty excluded date", "EXDATE;VALUE=DATE:\r\n"},
      {"empty extra date", "RDATE:\r\n"},
      {"a value type libical does not know", "RELATED-TO;VALUE=UID:other@example.org\r\n"},
      {"an organizer without a value", "ORGANIZER;CN=Ana:\r\n"},
      {"no colon", "X-APPLE-RADIUS=49.91307222863458\r\n"},
      {"no colon, a known name", "ORGANIZER;CN=Ana\r\n"},
  };
  for (const auto& [name, line] : cases) {
    SCOPED_TRACE(name);
    auto read = read_ics(calendar(event("s", "DTSTART;TZID=Europe/Berlin:20240605T090000\r\n"
                                             "DTEND;TZID=Europe/Berlin:20240605T100000\r\n"
                                             "RRULE:FREQ=DAILY;COUNT=2\r\n" + line) +
                                  event("t", "DTSTART:20240606T090000Z\r\nDTEND:20240606T100000Z\r\n")),
                         "Europe/Berlin");
    ASSERT_TRUE(read) << read.error().detail;
    EXPECT_TRUE(read->skipped.empty());
    ASSERT_EQ(read->events.size(), 2u);
    EXPECT_EQ(read->events[0].record.kind, ImportSourceKind::Master);
    EXPECT_EQ(read->events[0].record.rrule, "FREQ=DAILY;COUNT=2");
    EXPECT_TRUE(read->events[0].record.exdates.empty());
  }
  const std::string file = calendar("BEGIN:VEVENT\r\nX-APPLE-RADIUS=49.9\r\nEND:VEVENT\r\n");
  auto lines = read_calendar_lines(file);  // its lines view the file
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->dropped_lines, std::vector<std::size_t>{5});
}

TEST(IcsReading, AFileCutShortSaysWhichEndItLacks) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + event("a", "DTSTART;VALUE=DATE:20240605\r\n"), "VCALENDAR"},
      {"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a\r\n", "VEVENT"},
  };
  for (const auto& [text, component] : cases) {
    auto read = read_ics(text, "Europe/Berlin");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, IcsRefusal::Kind::Unclosed);
    EXPECT_EQ(read.error().component, component);
  }
}

TEST(IcsReading, ATextKeepsTheSpacesEndingIt) {
  const std::string file = calendar(
      "BEGIN:VEVENT\r\nUID:y\r\nSUMMARY:Lunch  \r\nDESCRIPTION:Bring \r\nLOCATION:Hall\t\r\n"
      "DTSTART;VALUE=DATE:20240605\r\n"
      "BEGIN:VALARM\r\nACTION:DISPLAY\r\nSUMMARY:x \r\nTRIGGER:-PT5M\r\nEND:VALARM\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:z\r\nSUMMARY:Tea\r\nDTSTART;VALUE=DATE:20240605\r\n"
      "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x \r\nTRIGGER:-PT5M\r\nEND:VALARM\r\nEND:VEVENT\r\n");
  auto read = read_ics(file, "Europe/Berlin");
  ASSERT_TRUE(read);
  ASSERT_EQ(read->events.size(), 2u);
  EXPECT_EQ(read->events[0].record.title, "Lunch  ");
  EXPECT_EQ(read->events[0].record.description, "Bring ");
  EXPECT_EQ(read->events[0].record.location, "Hall\t");
  EXPECT_EQ(read->events[1].record.title, "Tea") << "the alarm's text is not the event's";
  EXPECT_EQ(read->events[1].record.description, "");
}

// A text read from the file's own line (no parameters, escapes or control
// characters) comes out as libical reads the same value on a line with a
// parameter, which libical is always given: every value here is read both
// ways, as each of the texts an event is read for, and first or second of
// two lines of its kind.
TEST(IcsReading, ATextReadsTheSameWhetherOrNotLibicalIsGivenItsLine) {
  const std::string values[] = {
      "Lunch", "Lunch  ", "tab\t", "x \t ", " lead", "\tlead", "a,b;c:d=e", "\"quoted\"", "a\\,b\\;c\\\\d",
      "line\\nbreak\\N", "odd\\q", "ends\\", "Gr\u00f6\u00dfe \u2615", "del\x7f", "bell\x07", "v\v", "f\f x",
      "mid\rx", "nbsp\xc2\xa0", "\xc2\xa0lead", "   ", "", std::string("nul\0after", 9),
  };
  const std::string kinds[] = {"UID", "SUMMARY", "DESCRIPTION", "LOCATION"};
  // `{}` stands for the parameter: none, or one libical keeps beside the value.
  auto with = [](std::string text, const std::string& parameter) {
    for (std::size_t at; (at = text.find("{}")) != std::string::npos;) text.replace(at, 2, parameter);
    return text;
  };
  std::vector<std::string> bodies;
  for (const auto& value : values) {
    for (const auto& kind : kinds) {
      const std::string others = kind == "UID" ? "SUMMARY:s\r\n" : "UID:u\r\n";
      // Without a UID an event's id comes from its lines, which differ.
      const bool no_uid = kind == "UID" && value.find_first_not_of(' ') == std::string::npos;
      if (!no_uid) bodies.push_back(others + kind + "{}:" + value + "\r\n");
      bodies.push_back(others + kind + "{}:" + value + "\r\n" + kind + "{}:second\r\n");
      bodies.push_back(others + kind + "{}:first\r\n" + kind + "{}:" + value + "\r\n");
    }
    // A text libical is given before one it need not be (a NUL there ends
    // what libical reads of the event).
    bodies.push_back("UID:u\r\nDESCRIPTION{}:" + value + "\r\nSUMMARY{}:after\r\n");
  }
  for (const auto& body : bodies) {
    SCOPED_TRACE(body);
    auto read = [&](const std::string& parameter) {
      return read_ics(calendar("BEGIN:VEVENT\r\nDTSTART:20260105T100000Z\r\n" + with(body, parameter) +
                               "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\nEND:VEVENT\r\n"),
                      "Europe/Berlin");
    };
    const auto own = read("");
    const auto libical = read(";X-TEST=1");
    ASSERT_TRUE(own);
    ASSERT_TRUE(libical);
    ASSERT_EQ(own->events.size(), libical->events.size());
    for (std::size_t i = 0; i < own->events.size(); ++i) {
      const auto& a = own->events[i].record;
      const auto& b = libical->events[i].record;
      EXPECT_EQ(a.title, b.title);
      EXPECT_EQ(a.description, b.description);
      EXPECT_EQ(a.location, b.location);
      EXPECT_EQ(a.source_uid, b.source_uid);
    }
    EXPECT_EQ(own->events, libical->events);
    EXPECT_EQ(own->skipped, libical->skipped);
  }
}

// A zone as Exchange writes it: this year's rules from 1601 on, the clock
// going back at 03:00 and forward at 02:00 unless told.
std::string exchange_zone(const std::string& tzid, const std::string& standard, const std::string& daylight,
                          const std::string& to_daylight, const std::string& to_standard,
                          const std::string& back_at = "030000") {
  return "BEGIN:VTIMEZONE\r\nTZID:" + tzid + "\r\nBEGIN:STANDARD\r\nDTSTART:16010101T" + back_at +
         "\r\nTZOFFSETFROM:" + daylight +
         "\r\nTZOFFSETTO:" + standard + "\r\nRRULE:FREQ=YEARLY;INTERVAL=1;" + to_standard +
         "\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:" + standard +
         "\r\nTZOFFSETTO:" + daylight + "\r\nRRULE:FREQ=YEARLY;INTERVAL=1;" + to_daylight +
         "\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
}

struct ZoneCase {
  const char* name;
  std::string tzid;
  std::string vtimezone;  // empty: the file describes none
  std::string database;   // the zone the series comes in; empty: left out
};

TEST(IcsReading, ASeriesInAZoneOnlyTheFileDescribesComesInTheDatabaseZoneWithTheSameClock) {
  const std::string europe_daylight = "BYDAY=-1SU;BYMONTH=3", europe_standard = "BYDAY=-1SU;BYMONTH=10";
  const std::vector<ZoneCase> cases = {
      {"Exchange's display name", "(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna",
       exchange_zone("(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna", "+0100", "+0200",
                     europe_daylight, europe_standard),
       "Europe/Amsterdam"},
      {"a Windows zone name", "W. Europe Standard Time", "", "Europe/Berlin"},
      {"a name of its own", "GMT +0100 (Standard) / GMT +0200 (Daylight)",
       exchange_zone("GMT +0100 (Standard) / GMT +0200 (Daylight)", "+0100", "+0200", europe_daylight,
                     europe_standard),
       "Europe/Berlin"},
      {"US rules under a custom name", "Eastern",
       exchange_zone("Eastern", "-0500", "-0400", "BYDAY=2SU;BYMONTH=3", "BYDAY=1SU;BYMONTH=11", "020000"),
       "America/New_York"},
      {"US rules going back an hour late", "Eastern",
       exchange_zone("Eastern", "-0500", "-0400", "BYDAY=2SU;BYMONTH=3", "BYDAY=1SU;BYMONTH=11"), ""},
      {"a clock no database zone keeps", "Mars Time",
       exchange_zone("Mars Time", "+0117", "+0217", europe_daylight, europe_standard), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = calendar(
        c.vtimezone + event("w", "DTSTART;TZID=\"" + c.tzid + "\":20240917T090000\r\nDTEND;TZID=\"" + c.tzid +
                                     "\":20240917T100000\r\nRRULE:FREQ=WEEKLY;COUNT=8\r\nEXDATE;TZID=\"" + c.tzid +
                                     "\":20241001T090000\r\n") +
        "BEGIN:VEVENT\r\nUID:w\r\nSUMMARY:moved\r\nRECURRENCE-ID;TZID=\"" + c.tzid +
        "\":20241008T090000\r\nDTSTART;TZID=\"" + c.tzid + "\":20241008T140000\r\nDTEND;TZID=\"" + c.tzid +
        "\":20241008T150000\r\nEND:VEVENT\r\n");
    auto read = read_ics(file, "UTC");
    ASSERT_TRUE(read) << read.error().detail;
    if (c.database.empty()) {
      EXPECT_TRUE(read->events.empty());
      ASSERT_EQ(read->skipped.size(), 2u);
      EXPECT_EQ(read->skipped[0].reason, IcsSkipReason::UnknownZone);
      continue;
    }
    EXPECT_TRUE(read->skipped.empty());
    ASSERT_EQ(read->events.size(), 2u);
    const auto& master = read->events[0].record;
    ASSERT_TRUE(std::holds_alternative<LocalTime>(master.start));
    EXPECT_EQ(std::get<LocalTime>(master.start).local, "2024-09-17T09:00:00");
    EXPECT_EQ(std::get<LocalTime>(master.start).time_zone, c.database);
    EXPECT_EQ(master.exdates, std::vector<std::string>{"2024-10-01T09:00:00"});
    EXPECT_EQ(read->events[1].record.recurrence_original_local, "2024-10-08T09:00:00");
  }
}

}  // namespace
}  // namespace reading_test
}  // namespace qim_app_shared::calendar_ics
