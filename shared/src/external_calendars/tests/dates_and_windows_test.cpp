/*
 * Pins down the date, window, timestamp and id helpers on their own, with no store or network
 * involved. Most tests walk a table of cases and use SCOPED_TRACE to name the failing row. Error
 * messages are compared word for word, so rewording one in the helpers breaks these tests. Windows
 * are half-open throughout: the end date is the first day not covered.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "external_calendars/date_text.h"
#include "external_calendars/local_id.h"
#include "external_calendars/refresh_window.h"

namespace qim_app_shared::external_calendars {
namespace {

using namespace std::chrono;

Date d(int y, unsigned m, unsigned dd) { return Date{year{y}, month{m}, day{dd}}; }

// For 15 March 2025 the window starts two days before 1 March, on 27 February, and ends on 3
// April, which is exclusive, so 1 and 2 April are the two days after. The other rows cross a leap
// February and a year's end.
TEST(RefreshWindows, MonthWindowCoversTheMonthAndTwoDaysEachSide) {
  struct Case { Date date; Date start; Date end; };
  const Case cases[] = {
      {d(2025, 3, 15), d(2025, 2, 27), d(2025, 4, 3)},
      {d(2024, 2, 10), d(2024, 1, 30), d(2024, 3, 3)},
      {d(2025, 12, 31), d(2025, 11, 29), d(2026, 1, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(date_text(c.date));
    auto w = month_refresh_window(c.date);
    ASSERT_TRUE(w);
    EXPECT_EQ(*w, (RefreshWindow{c.start, c.end}));
  }
  // In December of the last year the end would fall in a year that cannot be represented; in
  // January of the first year the start would. The two ends report different messages.
  EXPECT_EQ(month_refresh_window(Date{year::max(), month{12}, day{5}}).error().message,
            "Cached event date is out of range");
  EXPECT_EQ(month_refresh_window(Date{year::min(), month{1}, day{5}}).error().message, "Invalid refresh date");
}

// An end of 10 March and a start of 10 March leave no day uncovered, so they join; a start of 11
// March leaves the 10th out, so both windows stay. The touching case lists the later window first,
// so the merge must not rely on sorted input.
TEST(RefreshWindows, MergeJoinsTouchingAndNestedWindowsOnly) {
  struct Case { const char* name; std::vector<RefreshWindow> in; std::vector<RefreshWindow> out; };
  const Case cases[] = {
      {"touching", {{d(2025, 3, 10), d(2025, 3, 20)}, {d(2025, 3, 1), d(2025, 3, 10)}}, {{d(2025, 3, 1), d(2025, 3, 20)}}},
      {"one day apart", {{d(2025, 3, 1), d(2025, 3, 10)}, {d(2025, 3, 11), d(2025, 3, 20)}},
       {{d(2025, 3, 1), d(2025, 3, 10)}, {d(2025, 3, 11), d(2025, 3, 20)}}},
      {"nested", {{d(2025, 1, 1), d(2025, 12, 31)}, {d(2025, 3, 1), d(2025, 3, 2)}}, {{d(2025, 1, 1), d(2025, 12, 31)}}},
      {"same twice", {{d(2025, 3, 1), d(2025, 3, 2)}, {d(2025, 3, 1), d(2025, 3, 2)}}, {{d(2025, 3, 1), d(2025, 3, 2)}}},
      {"empty", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto merged = merge_refresh_windows(c.in);
    ASSERT_TRUE(merged);
    EXPECT_EQ(*merged, c.out);
  }
  // An empty window and a reversed one, each placed after a valid window: one bad entry fails the
  // whole merge.
  for (const auto& bad : {RefreshWindow{d(2025, 3, 10), d(2025, 3, 10)}, RefreshWindow{d(2025, 3, 10), d(2025, 3, 1)}}) {
    EXPECT_EQ(merge_refresh_windows({{d(2025, 1, 1), d(2025, 2, 1)}, bad}).error().message,
              "Invalid persisted calendar refresh window");
  }
}

TEST(RefreshWindows, JsonRoundTripAndStrictReading) {
  EXPECT_EQ(refresh_windows_to_json({}), "[]");
  EXPECT_EQ(refresh_windows_to_json({*month_refresh_window(d(2025, 3, 15))}),
            R"([{"start":"2025-02-27","end":"2025-04-03"}])");
  struct Case { const char* text; bool ok; std::vector<RefreshWindow> want; };
  // Key order, extra keys and spaces are tolerated, and a two-element array is read as start and
  // end. Reading does not check that the start comes first, as the reversed pair shows;
  // merge_refresh_windows is what refuses that. A missing or repeated key, a day that does not
  // exist, a top-level object and trailing text all fail.
  const Case cases[] = {
      {" [ ] ", true, {}},
      {R"([{"end":"2025-03-02","start":"2025-03-01"}])", true, {{d(2025, 3, 1), d(2025, 3, 2)}}},
      {R"([{"start":"2025-03-01","x":[1],"end":"2025-03-02"}])", true, {{d(2025, 3, 1), d(2025, 3, 2)}}},
      {R"([["2025-03-05","2025-03-01"]])", true, {{d(2025, 3, 5), d(2025, 3, 1)}}},
      {R"([{"start":"2025-03-01"}])", false, {}},
      {R"([{"start":"2025-03-01","start":"2025-03-01","end":"2025-03-02"}])", false, {}},
      {R"([{"start":"2025-02-30","end":"2025-03-02"}])", false, {}},
      {R"({"start":"2025-03-01","end":"2025-03-02"})", false, {}},
      {R"([] x)", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto read = refresh_windows_from_json(c.text);
    ASSERT_EQ(read.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(*read, c.want);
    }
  }
}

TEST(DateTexts, Rfc3339ReadingIsStrictAndAppliesTheOffset) {
  struct Case { const char* text; const char* utc_or_error; };
  // The offset is subtracted to reach UTC: 00:30 at -02:00 becomes 02:30. Lowercase t and z and a
  // space separator are accepted, and the output keeps three fraction digits, so .123456789 prints
  // as .123.
  const Case cases[] = {
      {"2025-03-01T10:00:00+01:00", "2025-03-01T09:00:00.000Z"},
      {"2025-03-01t10:00:00.123456789z", "2025-03-01T10:00:00.123Z"},
      {"2025-03-01 00:30:00-02:00", "2025-03-01T02:30:00.000Z"},
      {"2025-03-01", "premature end of input"},
      {"2025-03-01T10:00:00", "premature end of input"},
      {"2025-03-01T10:00:0x+01:00", "input contains invalid characters"},
      {"2025-03-01T10:00:00Zjunk", "trailing input"},
      {"2025-13-01T10:00:00Z", "input is out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = parse_rfc3339(c.text);
    EXPECT_EQ(parsed ? utc_to_rfc3339(*parsed) : parsed.error().message, c.utc_or_error);
  }
}

TEST(DateTexts, FarInstantsReadInSecondsAndAreRefusedWhereNanosecondsEnd) {
  // UtcTime counts nanoseconds in 64 bits: 1677-09-21T00:12:44Z to
  // 2262-04-11T23:47:15Z here. Whole seconds reach every year the text names.
  struct Case {
    const char* text;
    std::int64_t seconds;
    std::int32_t nanos;
    bool fits;
  };
  // The first and last rows push the offset to 23:59, which is 86340 seconds, beyond years 0 and
  // 9999. Second 60 is read as second 59 with its fraction kept. The upper limit falls on a whole
  // second: 9223372036 seconds alone would fit in 64-bit nanoseconds, but not with .999999999
  // added, so it is refused even without a fraction.
  const Case cases[] = {
      {"0000-01-01T00:00:00+23:59", -62167219200 - 86340, 0, false},
      {"0001-01-01T00:00:00Z", -62135596800, 0, false},
      {"1677-09-21T00:12:43Z", -9223372037, 0, false},
      {"1677-09-21T00:12:44Z", -9223372036, 0, true},
      {"1970-01-01T00:00:00-00:00", 0, 0, true},
      {"2262-04-11T23:47:15.999999999Z", 9223372035, 999999999, true},
      {"2262-04-11T23:47:16Z", 9223372036, 0, false},
      {"4048-01-01T00:00:00Z", 65575353600, 0, false},
      {"9999-12-31T23:59:60.999999999-23:59", 253402300799 + 86340, 999999999, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto wide = parse_rfc3339_wide(c.text);
    ASSERT_TRUE(wide) << wide.error().message;
    EXPECT_EQ(wide->seconds.time_since_epoch().count(), c.seconds);
    EXPECT_EQ(wide->nanoseconds, c.nanos);
    auto narrow = parse_rfc3339(c.text);
    if (c.fits) {
      ASSERT_TRUE(narrow);
      // This product fits in 64 bits only for the rows marked as fitting, so it must stay inside
      // this branch.
      EXPECT_EQ(narrow->time_since_epoch().count(), c.seconds * 1'000'000'000 + c.nanos);
    } else {
      EXPECT_EQ(narrow ? "read" : narrow.error().message, "input is out of range");
    }
  }
}

// Unlike parsing, which fails out of range, these conversions settle on the first or last whole
// day allowed.
TEST(DateTexts, FarDatesClampToTheDaysUtcTimeHolds) {
  const UtcTime first = date_midnight_utc(d(1678, 1, 1));
  const UtcTime last = date_midnight_utc(d(2261, 12, 31));
  EXPECT_EQ(date_midnight_utc(d(1, 1, 1)), first);
  EXPECT_EQ(date_midnight_utc(Date{year::min(), month{1}, day{1}}), first);
  EXPECT_EQ(date_midnight_utc(d(9999, 12, 31)), last);
  EXPECT_EQ(date_midnight_utc(Date{year::max(), month{12}, day{31}}), last);
  EXPECT_EQ(utc_query_text(last), "2261-12-31T00:00:00+00:00");
  // The extreme millisecond counts would overflow if turned into nanoseconds first, so the clamp
  // has to come before the conversion.
  EXPECT_EQ(utc_time_clamped(sys_time<milliseconds>(milliseconds(std::numeric_limits<std::int64_t>::min()))), first);
  EXPECT_EQ(utc_time_clamped(sys_time<milliseconds>(milliseconds(std::numeric_limits<std::int64_t>::max()))), last);
  EXPECT_EQ(utc_time_clamped(sys_days(d(2025, 3, 1)) + milliseconds(5)), date_midnight_utc(d(2025, 3, 1)) + milliseconds(5));
}

// Fractions come in groups of three digits: 120 milliseconds print as .120, not .12, and a whole
// second prints none.
TEST(DateTexts, QueryTextUsesTheFewestFractionDigits) {
  const UtcTime base = date_midnight_utc(d(2025, 3, 1));
  EXPECT_EQ(utc_query_text(base), "2025-03-01T00:00:00+00:00");
  EXPECT_EQ(utc_query_text(base + milliseconds(120)), "2025-03-01T00:00:00.120+00:00");
  EXPECT_EQ(utc_query_text(base + microseconds(1)), "2025-03-01T00:00:00.000001+00:00");
  EXPECT_EQ(utc_query_text(base + nanoseconds(5)), "2025-03-01T00:00:00.000000005+00:00");
}

TEST(LocalIds, KeepKindsAccountsAndSeparatorsApart) {
  const auto id = external_local_id(ExternalKind::Google, "calendar", "me@example.com", "cal");
  // The prefix external:google:calendar: has 25 characters and 64 follow, whatever the account and
  // remote id; with event the prefix has 22, which gives the 86 below.
  EXPECT_EQ(id.size(), 89u);
  EXPECT_EQ(id.rfind("external:google:calendar:", 0), 0u);
  EXPECT_EQ(id, external_local_id(ExternalKind::Google, "calendar", "me@example.com", "cal"));
  EXPECT_NE(id, external_local_id(ExternalKind::Device, "calendar", "me@example.com", "cal"));
  EXPECT_NE(id, external_local_id(ExternalKind::Google, "calendar", "other@example.com", "cal"));
  // Both pairs join to abc, so the id has to keep the boundary between account and remote id.
  EXPECT_NE(external_local_id(ExternalKind::Google, "event", "a", "bc"),
            external_local_id(ExternalKind::Google, "event", "ab", "c"));
  EXPECT_EQ(external_local_id(ExternalKind::Google, "event", "", "").size(), 86u);
}

}  // namespace
}  // namespace qim_app_shared::external_calendars
