#pragma once
// The cut of a series' recurrence lines at a split point: the master keeps
// the occurrences before it, a successor takes over from it on.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <date/tz.h>

#include "base/error.h"
#include "external_calendars/recurrence_split/recurrence_slot.h"

namespace qim_app_shared::external_calendars::recurrence_split {

struct RecurrenceSplit {
  /// The master's new lines: exactly the occurrences before the boundary.
  std::vector<std::string> trimmed;
  /// Lines for the occurrences from the boundary on, still anchored at the
  /// master's start.
  std::vector<std::string> successor;
  /// For each successor line, the master line it was made from.
  std::vector<std::string> source;
};

/// One rule value cut at the boundary.
struct RuleSplit {
  std::optional<std::string> trimmed;
  /// Nothing, a rule value, or the occurrences from the boundary on as texts.
  std::variant<std::monostate, std::string, std::vector<std::string>> successor;
};

enum class SuccessorPart { Wanted, NotWanted };

qim::Result<RuleSplit> split_rule_at(std::string_view value, const RecurrenceSlot& master_start,
                                     const RecurrenceSlot& boundary, const date::time_zone& zone, bool all_day,
                                     SuccessorPart successor, std::optional<RecurrenceSlot> series_end);

qim::Result<RecurrenceSplit> split_recurrence_at(std::span<const std::string> lines,
                                                 const RecurrenceSlot& master_start,
                                                 const RecurrenceSlot& boundary, const date::time_zone& zone,
                                                 bool all_day);
/// The trimmed lines alone: no successor part is made.
qim::Result<std::vector<std::string>> trim_recurrence_at(std::span<const std::string> lines,
                                                         const RecurrenceSlot& master_start,
                                                         const RecurrenceSlot& boundary,
                                                         const date::time_zone& zone, bool all_day);

}  // namespace qim_app_shared::external_calendars::recurrence_split
