/*
 * Pins down how an event's row of texts, read by position, maps to an Event and back. The helpers
 * build rows of a chosen length, decode_event reads them, and encode_event writes a row that must
 * decode to the same value. A missing or unreadable cell leaves its own field at the default and
 * does not fail the row.
 */
#include "core/horlane/event.h"

#include <gtest/gtest.h>

namespace qim_app_shared::core::horlane {
namespace {

using namespace std::chrono;

// A row as the service sends it, `columns` long, with `cells` set.
EventRow event_row_of(std::size_t columns, std::initializer_list<std::pair<std::size_t, std::string>> cells) {
  // Cells not named stay empty, and each index must be below `columns`.
  EventRow row(columns);
  for (const auto& [i, text] : cells) row[i] = text;
  return row;
}

// The day bounds at 30 and 31 are left empty, so this event decodes with no dates and day_bounds
// false.
EventRow full_event_row() {
  return event_row_of(36, {{0, "ev-1"},        {1, "cal-a"},
                     {4, "confirmed"},   {5, "recurrence_master"},
                     {6, "Stand-up"},    {7, "Daily"},
                     {8, "Room 4"},      {9, "1718000000000"},
                     {10, "1718001800000"}, {11, "0"},
                     {12, "transparent"}, {13, "private"},
                     {14, "Europe/Oslo"}, {15, "2024-06-10T08:00:00"},
                     {16, "2024-06-10T08:30:00"}, {17, "FREQ=DAILY"},
                     {19, "series-9"},    {20, "detail"},
                     {21, "2024-06-11T08:00:00"}, {23, "7"},
                     {24, "user-3"},      {32, "1"}});
}

TEST(EventDecode, ReadsEachFieldOfTheRowsTheServiceSends) {
  struct Case {
    const char* name;
    EventRow row;
    Event want;
  };
  Event full;
  full.id = "ev-1";
  full.calendar_id = "cal-a";
  full.status = "confirmed";
  full.kind = "recurrence_master";
  full.title = "Stand-up";
  full.description = "Daily";
  full.location = "Room 4";
  full.start_ms = 1718000000000;
  full.end_ms = 1718001800000;
  full.availability = Availability::Free;
  full.visibility = "private";
  full.zone = "Europe/Oslo";
  full.local_start = "2024-06-10T08:00:00";
  full.local_end = "2024-06-10T08:30:00";
  full.repeat_rule = "FREQ=DAILY";
  full.series_id = "series-9";
  full.occurrence_detail = "detail";
  full.occurrence_key = "2024-06-11T08:00:00";
  full.version = "7";
  full.reminder_owner = "user-3";
  full.reminders_flag = true;

  Event short_row;
  short_row.id = "ev-2";
  short_row.calendar_id = "cal-b";
  short_row.status = "confirmed";
  short_row.kind = "default";
  short_row.title = "Lunch";
  Event cut_in_start = short_row;
  cut_in_start.start_ms = -5;  // before 1970 is a time like any other

  // Two cases share this result. Leading spaces, an exponent, a lone sign and a value one past the
  // signed 64-bit maximum all leave the times at their defaults, while the id is still read.
  Event bad_numbers;
  bad_numbers.id = "ev-3";

  Event waiting;
  waiting.id = "waiting:1";
  // The status text alone sets the waiting flag. Its end is sent as "+20", so a plus sign is
  // allowed where a space is not.
  waiting.status = "waiting";
  waiting.waiting = true;
  waiting.start_ms = 10;
  waiting.end_ms = 20;

  Event all_day;
  all_day.id = "ev-4";
  all_day.kind = "special_day";
  all_day.all_day = true;
  all_day.availability = Availability::Busy;
  all_day.start_ms = 0;
  all_day.end_ms = 86'400'000;
  all_day.first_date = 2024y / June / 10d;
  all_day.end_date = 2024y / June / 11d;
  all_day.day_bounds = true;

  // February 30 does not exist, so the first date stays unset while the end date is read.
  // day_bounds is still true because both cells hold text, whereas the next event has just one
  // bound and keeps it false.
  Event bad_days;
  bad_days.id = "ev-5";
  bad_days.end_date = 2024y / March / 1d;
  bad_days.day_bounds = true;

  Event one_day_bound;
  one_day_bound.id = "ev-6";
  one_day_bound.first_date = 2024y / March / 1d;

  const Case cases[] = {
      {"a full row", full_event_row(), full},
      {"a row cut after the title: the rest reads empty",
       event_row_of(9, {{0, "ev-2"}, {1, "cal-b"}, {4, "confirmed"}, {5, "default"}, {6, "Lunch"}}), short_row},
      {"a row cut in the start", event_row_of(10, {{0, "ev-2"}, {1, "cal-b"}, {4, "confirmed"}, {5, "default"},
                                             {6, "Lunch"}, {9, "-5"}}),
       cut_in_start},
      {"instants that are no signed decimals, flags that are not \"1\"",
       event_row_of(36, {{0, "ev-3"}, {9, " 12"}, {10, "1e3"}, {11, "true"}, {12, " opaque"}, {32, "0"}}),
       bad_numbers},
      {"an instant past 64 bits and a lone sign", event_row_of(11, {{0, "ev-3"}, {9, "9223372036854775808"}, {10, "+"}}),
       bad_numbers},
      {"a change the service has not taken yet", event_row_of(32, {{0, "waiting:1"}, {4, "waiting"}, {9, "10"}, {10, "+20"}}),
       waiting},
      {"an all-day special day placed by its days",
       event_row_of(32, {{0, "ev-4"}, {5, "special_day"}, {9, "0"}, {10, "86400000"}, {11, "1"}, {12, "opaque"}, {30, "2024-06-10"},
                   {31, "2024-06-11"}}),
       all_day},
      {"day bounds one of which does not read", event_row_of(32, {{0, "ev-5"}, {30, "2024-02-30"}, {31, "2024-03-01"}}),
       bad_days},
      {"one day bound alone", event_row_of(31, {{0, "ev-6"}, {30, "2024-03-01"}}), one_day_bound},
      {"an empty row", {}, Event{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_event(c.row), c.want);
    // The table is const, so the row is copied first. Decoding from a row that is given away must
    // yield the same event as decoding from one that is kept.
    EventRow moved = c.row;
    EXPECT_EQ(decode_event(std::move(moved)), c.want);
  }
}

TEST(EventDecode, AnEncodedEventReadsBackAsItWas) {
  Event e = decode_event(full_event_row());
  // The full row carries no day bounds, so they are added here to take columns 30 and 31 through
  // the round trip too.
  e.first_date = 2024y / June / 10d;
  e.end_date = 2024y / June / 12d;
  e.day_bounds = true;
  const EventRow row = encode_event(e);
  EXPECT_EQ(row.size(), kEventRowColumns);
  EXPECT_EQ(decode_event(row), e);
  EXPECT_EQ(row[30], "2024-06-10");
  // A false flag is written out as "0" and not left empty.
  EXPECT_EQ(row[11], "0");
}

}  // namespace
}  // namespace qim_app_shared::core::horlane
