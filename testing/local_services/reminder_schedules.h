#pragma once
// The reminder schedules the calendars hold, as the calendar service works
// them out: every stored reminder definition of an event, for each of its
// occurrences, fires its offset before that occurrence starts. A personal
// definition reminds the person who set it; a group one everyone who sees
// the calendar. Each schedule has an id of its own, the same however often
// it is worked out, and a revision that any edit of its occurrence, its
// series or its reminders raises.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "testing/fake_calendar/fake_calendar_series.h"
#include "testing/fake_calendar/fake_calendar_service.h"

namespace tavik::testing {

struct ReminderSchedule {
  std::string recipient;      // user uuid
  std::string schedule_id;    // a UUID
  std::int64_t revision = 0;
  std::int64_t fire_at_ms = 0;
  std::string event_id;       // the series of a repeating event, else the event
  std::string occurrence_id;  // the row of the occurrence
  std::string calendar_id;
  std::string title;
  std::int64_t occurrence_start_ms = 0;
  std::int64_t occurrence_end_ms = 0;
  std::string delivery;  // "notification" or "email"
  std::string audience;  // "personal" or "group"
  std::string definition_id;
};

/// Who sees a calendar (its owner among them).
using CalendarReaders = std::function<std::vector<std::string>(const std::string& calendar_id)>;

/// Every schedule of every event, ordered by fire time.
std::vector<ReminderSchedule> reminder_schedules(const FakeCalendarService& calendar, const FakeCalendarSeries& series,
                                                 const CalendarReaders& readers);

/// The schedule as a row of the effective-reminder listing (15 texts).
FakeTexts effective_reminder_row(const ReminderSchedule& schedule);

/// A UUID made from `name` alone, so that the same name gives the same id.
std::string name_uuid(const std::string& name);

}  // namespace tavik::testing
