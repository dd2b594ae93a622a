#pragma once
// A comparable start of a series occurrence: a date is its midnight, a
// date-time its UTC instant.

#include <compare>
#include <cstdint>
#include <ostream>
#include <string>

#include <date/date.h>

namespace qim_app_shared::external_calendars::recurrence_split {

struct RecurrenceSlot {
  date::sys_days date{};
  std::int32_t seconds = 0;
  std::int32_t nanoseconds = 0;

  friend bool operator==(const RecurrenceSlot& a, const RecurrenceSlot& b) {
    return a.date == b.date && a.seconds == b.seconds && a.nanoseconds == b.nanoseconds;
  }
  friend std::strong_ordering operator<=>(const RecurrenceSlot& a, const RecurrenceSlot& b) {
    if (auto c = a.date.time_since_epoch().count() <=> b.date.time_since_epoch().count(); c != 0) return c;
    if (auto c = a.seconds <=> b.seconds; c != 0) return c;
    return a.nanoseconds <=> b.nanoseconds;
  }
};

/// "YYYYMMDDTHHMMSS.nnnnnnnnnZ", for logs and test output.
std::string slot_text(const RecurrenceSlot& slot);
inline void PrintTo(const RecurrenceSlot& slot, std::ostream* os) { *os << slot_text(slot); }

/// The slot of a whole-second instant.
RecurrenceSlot slot_at(date::sys_seconds instant);
/// The slot's instant, its fraction of a second dropped.
date::sys_seconds slot_instant(const RecurrenceSlot& slot);

}  // namespace qim_app_shared::external_calendars::recurrence_split
