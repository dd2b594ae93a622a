#include "external_calendars/recurrence_split/rule_wall_clock.h"

#include "core/horlane/rrule_text/rule_expansion.h"
#include "external_calendars/recurrence_split/property_line.h"
#include "external_calendars/recurrence_split/rule_fields.h"
#include "external_calendars/recurrence_split/zone_clock.h"

namespace qim_app_shared::external_calendars::recurrence_split {
namespace {

// The same bound as the count before a split point.
constexpr std::size_t kOccurrenceLimit = 65'535;

}  // namespace

RuleWallClock RuleWallClock::of(std::span<const std::string> lines, const RecurrenceSlot& start,
                                const date::time_zone& zone, bool all_day, const RecurrenceSlot& from,
                                const RecurrenceSlot& to) {
  RuleWallClock out(series_side(zone, all_day));
  // UTC skips no time.
  if (all_day) return out;
  for (const auto& line : lines) {
    const auto cut = cut_property_line(line);
    if (!cut || cut->head != "RRULE") continue;
    const auto fields = parse_rule_fields(cut->value);
    if (!fields) continue;
    const auto rule = check_rule(*fields, start, zone, all_day);
    if (!rule) continue;
    const auto got = core::horlane::rrule_text::expand_recurrence_rule(
        rule->rule, rule->start, *rule->zone, slot_instant(from), slot_instant(to), kOccurrenceLimit);
    if (!got) continue;
    for (std::size_t i = 0; i < got->instants.size(); ++i)
      if (got->walls[i] != wall_clock_of(got->instants[i], zone))
        out.m_meant.emplace(slot_at(got->instants[i]), got->walls[i]);
  }
  return out;
}

date::local_seconds RuleWallClock::at(const RecurrenceSlot& slot) const {
  if (const auto it = m_meant.find(slot); it != m_meant.end()) return it->second;
  return wall_clock_of(slot_instant(slot), *m_zone);
}

}  // namespace qim_app_shared::external_calendars::recurrence_split
