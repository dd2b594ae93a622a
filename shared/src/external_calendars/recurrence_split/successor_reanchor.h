#pragma once
// Moves a successor's recurrence lines from the master's start to the
// successor's own first occurrence, which the user may have moved in time,
// zone or between all-day and timed.

#include <span>
#include <string>
#include <vector>

#include <date/tz.h>

#include "base/error.h"
#include "external_calendars/recurrence_split/recurrence_slot.h"

namespace qim_app_shared::external_calendars::recurrence_split {

struct ReanchorInput {
  std::span<const std::string> successor;
  std::span<const std::string> source;
  RecurrenceSlot master_start;
  RecurrenceSlot boundary;
  RecurrenceSlot first_occurrence;
  const date::time_zone* successor_zone = nullptr;
  bool series_all_day = false;
  bool successor_all_day = false;
};

/// Rule lines first (start-derived parts recomputed from the shifted start),
/// then one merged, sorted RDATE line and one EXDATE line. The shift is the
/// wall-clock distance from the boundary to the first occurrence; each date
/// moves by it from the time the master's rules meant for it, so a date that
/// names a rule's occurrence keeps naming it where the successor's rule
/// places it, in a clock change's gap too (`RuleWallClock`).
qim::Result<std::vector<std::string>> reanchor_successor_recurrence(const ReanchorInput& in);

}  // namespace qim_app_shared::external_calendars::recurrence_split
