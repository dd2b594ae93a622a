#pragma once
// A rule value as its ordered NAME=VALUE fields, kept as written, and the
// bridge to the typed rule and its expansion.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <date/date.h>
#include <date/tz.h>

#include "base/error.h"
#include "core/horlane/rrule_text/recurrence_rule.h"
#include "core/horlane/rrule_text/rule_expansion.h"
#include "external_calendars/recurrence_split/recurrence_slot.h"

namespace qim_app_shared::external_calendars::recurrence_split {

using RuleField = std::pair<std::string, std::string>;
using RuleFields = std::vector<RuleField>;

/// Errors: "Malformed recurrence rule", "Duplicate recurrence rule field: "
/// + name, "Recurrence cannot contain both COUNT and UNTIL".
qim::Result<RuleFields> parse_rule_fields(std::string_view value);
std::string join_rule_fields(const RuleFields& fields);
/// The value of the field named exactly `name`, or nullptr.
const std::string* find_field(const RuleFields& fields, std::string_view name);
/// `fields` without those named `name`.
void remove_field(RuleFields& fields, std::string_view name);

/// The rule text handed to the expander: an all-day series' date UNTIL
/// becomes the last second of that day in UTC.
std::string facility_rule_text(const RuleFields& fields, bool all_day);

/// A rule read from its fields and checked against `start` (a slot seen in
/// `zone`): the typed rule and the start's wall-clock time.
struct CheckedRule {
  core::horlane::rrule_text::RecurrenceRule rule;
  date::local_seconds start;
  /// The zone the rule repeats in (UTC for an all-day series).
  const date::time_zone* zone = nullptr;
};
qim::Result<CheckedRule> check_rule(const RuleFields& fields, const RecurrenceSlot& start,
                                    const date::time_zone& zone, bool all_day);
/// Occurrences as slots, within inclusive bounds, at most `limit`.
struct SlotOccurrences {
  std::vector<RecurrenceSlot> slots;
  bool limit_reached = false;
};
qim::Result<SlotOccurrences> expand_rule(const CheckedRule& rule,
                                         std::optional<RecurrenceSlot> first,
                                         std::optional<RecurrenceSlot> last, std::size_t limit);

}  // namespace qim_app_shared::external_calendars::recurrence_split
