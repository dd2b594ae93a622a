/*
 * Answers membership by gathering what the lines produce and what they remove into two sets, then
 * testing each asked slot against both. The test waits until every line is read, so an exclusion
 * wins wherever it stands among the lines. Any line that cannot be read, or has another property
 * name, fails the whole call, even when the slots were already found.
 */
#include "external_calendars/recurrence_split/occurrence_check.h"

#include <algorithm>
#include <set>

#include "external_calendars/recurrence_split/property_line.h"
#include "external_calendars/recurrence_split/recurrence_dates.h"
#include "external_calendars/recurrence_split/rule_fields.h"

namespace qim_app_shared::external_calendars::recurrence_split {

qim::Result<bool> recurrence_contains_slots(std::span<const std::string> lines, const RecurrenceSlot& start,
                                            std::span<const RecurrenceSlot> slots, const date::time_zone& zone,
                                            bool all_day) {
  if (slots.empty()) return true;
  // Occurrences after the latest asked slot cannot change the answer, so this bounds every rule,
  // which also keeps endless rules finite.
  const RecurrenceSlot upper = *std::max_element(slots.begin(), slots.end());
  std::set<RecurrenceSlot> included, excluded;
  for (const auto& line : lines) {
    const auto cut = cut_property_line(line);
    if (!cut) return tl::unexpected(cut.error());
    if (cut->name == "RRULE" || cut->name == "EXRULE") {
      const auto fields = parse_rule_fields(cut->value);
      if (!fields) return tl::unexpected(fields.error());
      const auto rule = check_rule(*fields, start, zone, all_day);
      if (!rule) return tl::unexpected(rule.error());
      const auto occurrences = expand_rule(*rule, std::nullopt, upper, 65'535);
      if (!occurrences) return tl::unexpected(occurrences.error());
      // A cut-off expansion might lack an asked slot or its exclusion, so the result is an error
      // and not a guess of true or false.
      if (occurrences->limit_reached) return qim::fail("This series exceeds the safe override validation limit");
      auto& into = cut->name == "RRULE" ? included : excluded;
      into.insert(occurrences->slots.begin(), occurrences->slots.end());
    } else if (cut->name == "RDATE" || cut->name == "EXDATE") {
      const auto dates = parse_recurrence_dates(cut->head, cut->value, zone, all_day);
      if (!dates) return tl::unexpected(dates.error());
      auto& into = cut->name == "EXDATE" ? excluded : included;
      into.insert(dates->begin(), dates->end());
    } else {
      return qim::fail("Unsupported recurrence property: " + std::string(cut->head));
    }
  }
  if (included.empty()) return false;
  return std::all_of(slots.begin(), slots.end(),
                     [&](const RecurrenceSlot& s) { return included.contains(s) && !excluded.contains(s); });
}

}  // namespace qim_app_shared::external_calendars::recurrence_split
