#pragma once
// The wall-clock times a series' rules meant for its occurrences. A rule's
// time that a clock change skips lands later on the clock (01:30 on a
// spring-forward day reads 02:30), so moving such an occurrence by a
// wall-clock distance has to start from the time the rule meant.

#include <map>
#include <span>
#include <string>

#include <date/date.h>
#include <date/tz.h>

#include "external_calendars/recurrence_split/recurrence_slot.h"

namespace qim_app_shared::external_calendars::recurrence_split {

class RuleWallClock {
 public:
  /// From the RRULE lines among `lines`, anchored at `start` in `zone` (UTC
  /// for an all-day series), for the occurrences from `from` to `to`. Lines
  /// that cannot be read or expanded add nothing: every caller has checked
  /// them already and falls back to the plain wall-clock time.
  static RuleWallClock of(std::span<const std::string> lines, const RecurrenceSlot& start,
                          const date::time_zone& zone, bool all_day, const RecurrenceSlot& from,
                          const RecurrenceSlot& to);

  /// The time a rule meant for `slot`; else the slot's own wall-clock time.
  date::local_seconds at(const RecurrenceSlot& slot) const;

 private:
  explicit RuleWallClock(const date::time_zone& zone) : m_zone(&zone) {}

  const date::time_zone* m_zone;
  /// Only the slots whose meant time differs from their own.
  std::map<RecurrenceSlot, date::local_seconds> m_meant;
};

}  // namespace qim_app_shared::external_calendars::recurrence_split
