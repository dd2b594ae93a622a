#pragma once
// Occurrences of a checked rule, as RFC 5545 defines them. The expander walks
// floating wall-clock times period by period (BYSETPOS picks within each
// period's set); the zone turns each into an instant, so daylight-saving
// changes keep the wall-clock time of day.

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

#include <date/date.h>
#include <date/tz.h>

#include "base/error.h"
#include "core/horlane/rrule_text/recurrence_rule.h"

namespace qim_app_shared::core::horlane::rrule_text {

struct RuleOccurrences {
  /// UTC instants in time order.
  std::vector<date::sys_seconds> instants;
  /// The wall-clock time the rule gave each instant; differs from the
  /// instant's own wall-clock time where a clock change skipped it.
  std::vector<date::local_seconds> walls;
  /// The number of occurrences reached the limit; more may follow.
  bool limit_reached = false;
};

/// A wall-clock time in `zone` as an instant: a time skipped by a clock change
/// moves forward by the gap, a repeated one takes the earlier instant.
date::sys_seconds occurrence_instant(date::local_seconds wall, const date::time_zone& zone);

/// The end of a rule's UNTIL text: "Z" form as UTC, a local form in `zone`, a
/// bare date as its last second in `zone`.
std::optional<date::sys_seconds> until_instant(const RecurrenceRule& rule, const date::time_zone& zone);

/// Expands `rule` (validated against `start`) from `start` in `zone`, keeping
/// occurrences within the inclusive bounds, at most `limit` of them. `start`
/// itself is an occurrence only when the rule yields it, at its own time or at
/// a skipped time that lands on it; COUNT counts the rule's occurrences from
/// `start` on, bounds or not.
qim::Result<RuleOccurrences> expand_recurrence_rule(const RecurrenceRule& rule, date::local_seconds start,
                                                    const date::time_zone& zone,
                                                    std::optional<date::sys_seconds> first,
                                                    std::optional<date::sys_seconds> last, std::size_t limit);

}  // namespace qim_app_shared::core::horlane::rrule_text
