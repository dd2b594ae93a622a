#pragma once
// The wall-clock times a series' rules meant for its occurrences. A rule's
// time that a clock change skips lands later on the clock (01:30 on a
// spring-forward day reads 02:30) on that one occurrence only: the series'
// other occurrences keep the rule's time. Moving occurrences by a wall-clock
// distance therefore starts from the time the rule meant, and lands where the
// moved rule would place them.

#include <chrono>
#include <map>
#include <optional>
#include <set>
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

  /// The wall-clock distance a split moves the series by, from `boundary` to
  /// the successor's `first` occurrence seen on `successor_side` (a date only
  /// when `successor_all_day`). It is the distance the user sees, so an
  /// unmoved first occurrence moves nothing; only where that distance cannot
  /// bring the rule's time for the boundary onto the first occurrence (a
  /// boundary in a gap moved away from it) is it taken from the rule's time.
  std::chrono::seconds shift(const RecurrenceSlot& boundary, const RecurrenceSlot& first,
                             const date::time_zone& successor_side, bool successor_all_day) const;

  /// The instant of `moved`, the wall-clock time on `side` that `slot` moves
  /// to. A rule's occurrence whose moved time a clock change skips lands as
  /// the successor's rule places it, later by the gap; any other skipped time
  /// has none.
  std::optional<date::sys_seconds> instant_of_moved(const RecurrenceSlot& slot, date::local_seconds moved,
                                                    const date::time_zone& side) const;

 private:
  explicit RuleWallClock(const date::time_zone& zone) : m_zone(&zone) {}

  const date::time_zone* m_zone;
  /// Only the slots whose meant time differs from their own.
  std::map<RecurrenceSlot, date::local_seconds> m_meant;
  /// Every slot the rules produce within the bounds.
  std::set<RecurrenceSlot> m_occurrences;
};

}  // namespace qim_app_shared::external_calendars::recurrence_split
