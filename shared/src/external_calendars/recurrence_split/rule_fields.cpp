/*
 * Holds a rule as an ordered list of text fields, so that it can be edited and written back with
 * its other fields unchanged, and leads from there to the typed rule. The path is
 * parse_rule_fields, then check_rule, which reads and validates the rule against the series'
 * start, then expand_rule, which yields slots. Errors from the rule library are passed on as they
 * are.
 */
#include "external_calendars/recurrence_split/rule_fields.h"

#include "external_calendars/recurrence_split/property_line.h"
#include "external_calendars/recurrence_split/zone_clock.h"

namespace qim_app_shared::external_calendars::recurrence_split {

namespace rrule = core::horlane::rrule_text;

qim::Result<RuleFields> parse_rule_fields(std::string_view value) {
  RuleFields fields;
  for (auto piece : split_at(value, ';')) {
    const auto eq = piece.find('=');
    // A trailing ";" ends up here as well, because it leaves an empty last piece.
    if (eq == std::string_view::npos) return qim::fail("Malformed recurrence rule");
    std::string name(piece.substr(0, eq));
    // Names must be unique because find_field returns only the first match. The comparison is
    // exact, case included.
    if (find_field(fields, name)) return qim::fail("Duplicate recurrence rule field: " + name);
    fields.emplace_back(std::move(name), std::string(piece.substr(eq + 1)));
  }
  if (find_field(fields, "COUNT") && find_field(fields, "UNTIL"))
    return qim::fail("Recurrence cannot contain both COUNT and UNTIL");
  return fields;
}

std::string join_rule_fields(const RuleFields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += ";";
    out += name + "=" + value;
  }
  return out;
}

const std::string* find_field(const RuleFields& fields, std::string_view name) {
  for (const auto& f : fields)
    if (f.first == name) return &f.second;
  return nullptr;
}

void remove_field(RuleFields& fields, std::string_view name) {
  std::erase_if(fields, [&](const RuleField& f) { return f.first == name; });
}

std::string facility_rule_text(const RuleFields& fields, bool all_day) {
  RuleFields copy = fields;
  // UNTIL=20240131 becomes 20240131T235959Z, so the occurrence at that day's midnight still falls
  // inside. A value of another length is left alone, and the caller's fields are not touched.
  if (all_day)
    for (auto& [name, value] : copy)
      if (name == "UNTIL" && value.size() == 8) value += "T235959Z";
  return join_rule_fields(copy);
}

qim::Result<CheckedRule> check_rule(const RuleFields& fields, const RecurrenceSlot& start,
                                    const date::time_zone& zone, bool all_day) {
  auto rule = rrule::read_recurrence_rule(facility_rule_text(fields, all_day));
  if (!rule) return tl::unexpected(rule.error());
  const auto& side = series_side(zone, all_day);
  // Rules repeat by local time, so the start is handed over as the clock shows it in the series'
  // zone.
  const auto wall = wall_clock_of(slot_instant(start), side);
  auto checked = rrule::validate_recurrence_rule(std::move(*rule), wall);
  if (!checked) return tl::unexpected(checked.error());
  // The zone is kept as a pointer and not owned; it must outlive the checked rule.
  return CheckedRule{std::move(*checked), wall, &side};
}

qim::Result<SlotOccurrences> expand_rule(const CheckedRule& rule,
                                         std::optional<RecurrenceSlot> first,
                                         std::optional<RecurrenceSlot> last, std::size_t limit) {
  std::optional<date::sys_seconds> from, to;
  if (first) from = slot_instant(*first);
  // A last bound with a fraction still keeps the whole second it lies in.
  if (last) to = slot_instant(*last);
  auto expanded = rrule::expand_recurrence_rule(rule.rule, rule.start, *rule.zone, from, to, limit);
  if (!expanded) return tl::unexpected(expanded.error());
  SlotOccurrences out;
  // Reaching the limit is not an error here: the caller gets the slots found so far and must look
  // at the flag.
  out.limit_reached = expanded->limit_reached;
  out.slots.reserve(expanded->instants.size());
  for (auto instant : expanded->instants) out.slots.push_back(slot_at(instant));
  return out;
}

}  // namespace qim_app_shared::external_calendars::recurrence_split
