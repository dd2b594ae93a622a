#pragma once
// One event of a calendar file in the calendar's own form: the import
// record, the reminders the calendar can keep, and the file line of its
// BEGIN:VEVENT. An event that cannot be carried is a skipped event with the
// reason the plan shows.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calendar_import/import_source_event.h"

namespace qim_app_shared::calendar_ics {

using calendar_import::ImportSourceEvent;

/// Minutes before the start, as the calendar's popup reminders allow them.
inline constexpr std::int32_t kMaxReminderMinutes = 40320;
inline constexpr std::size_t kMaxReminders = 5;

struct IcsEvent {
  ImportSourceEvent record;
  std::vector<std::int32_t> reminder_minutes;  // ascending, no repeats
  std::size_t line = 0;
  bool operator==(const IcsEvent&) const = default;
};

enum class IcsSkipReason : std::uint8_t {
  NoStart,          // no DTSTART, or one that names no real date
  UnknownZone,      // a TZID the zone database does not know, on a repeating event
  UnsupportedRule,  // a repeat rule or date list the calendar cannot keep
  Cancelled,        // STATUS:CANCELLED on a whole event
  SeriesMissing,    // an overridden occurrence whose series is not in the file
  AlreadyImported,  // the chosen calendar holds it: imported before, or exported from it
  UnreadableEnd,    // a DTEND or DURATION that cannot be read, or a length beyond any calendar's range
  UnreadableRepeat, // an RRULE, RDATE, EXDATE or RECURRENCE-ID with a value that cannot be read
  UnreadableLine,   // a line holding a NUL byte, which no calendar line may hold
};

struct IcsSkippedEvent {
  std::string title;
  std::string start_label;
  IcsSkipReason reason = IcsSkipReason::NoStart;
  std::size_t line = 0;
  bool operator==(const IcsSkippedEvent&) const = default;
};

struct IcsContents {
  std::vector<IcsEvent> events;
  std::vector<IcsSkippedEvent> skipped;
};

}  // namespace qim_app_shared::calendar_ics
