/*
 * Records, for one stretch of a series, which slots its rules produce and where the clock time a
 * rule meant differs from the one its slot shows. The table is filled once by of() and only read
 * afterwards. shift() derives the distance of a move from it, and instant_of_moved() uses it to
 * tell rule occurrences from single dates, which treat skipped times differently.
 */
#include "external_calendars/recurrence_split/rule_wall_clock.h"

#include "core/horlane/rrule_text/rule_expansion.h"
#include "external_calendars/recurrence_split/property_line.h"
#include "external_calendars/recurrence_split/rule_fields.h"
#include "external_calendars/recurrence_split/zone_clock.h"

namespace qim_app_shared::external_calendars::recurrence_split {
namespace {

namespace rrule = core::horlane::rrule_text;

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
    // Only lines that add occurrences by a rule count, so EXRULE and date lines are passed over.
    if (!cut || cut->head != "RRULE") continue;
    const auto fields = parse_rule_fields(cut->value);
    if (!fields) continue;
    const auto rule = check_rule(*fields, start, zone, all_day);
    if (!rule) continue;
    const auto got =
        rrule::expand_recurrence_rule(rule->rule, rule->start, *rule->zone, slot_instant(from), slot_instant(to), kOccurrenceLimit);
    if (!got) continue;
    for (std::size_t i = 0; i < got->instants.size(); ++i) {
      const auto slot = slot_at(got->instants[i]);
      out.m_occurrences.insert(slot);
      // Instants and walls run in parallel. If 01:30 is skipped and lands on 02:30, the slot is
      // stored with 01:30; ordinary occurrences need no entry. When two rules give the same slot,
      // the first one's time stays.
      if (got->walls[i] != wall_clock_of(got->instants[i], zone)) out.m_meant.emplace(slot, got->walls[i]);
    }
  }
  return out;
}

date::local_seconds RuleWallClock::at(const RecurrenceSlot& slot) const {
  if (const auto it = m_meant.find(slot); it != m_meant.end()) return it->second;
  return wall_clock_of(slot_instant(slot), *m_zone);
}

std::chrono::seconds RuleWallClock::shift(const RecurrenceSlot& boundary, const RecurrenceSlot& first,
                                          const date::time_zone& successor_side, bool successor_all_day) const {
  const auto target = wall_clock_of(slot_instant(first), successor_side);
  const auto shown = wall_clock_of(slot_instant(boundary), *m_zone);
  const auto meant = at(boundary);
  const auto seen = target - shown;
  // The usual case: the boundary was not displaced by a clock change, so the visible distance is
  // right.
  if (meant == shown) return seen;
  const auto moved = meant + seen;
  // Say the rule meant 01:30, the boundary shows 02:30 and the first occurrence is at 03:30 that
  // day. The visible hour would bring the rule only to 02:30, so the distance becomes two hours,
  // from 01:30. If the occurrence stays at 02:30, a distance of zero lands there again and is
  // kept.
  const bool lands = successor_all_day ? date::floor<date::days>(moved) == date::floor<date::days>(target)
                                       : rrule::occurrence_instant(moved, successor_side) == slot_instant(first);
  return lands ? seen : target - meant;
}

std::optional<date::sys_seconds> RuleWallClock::instant_of_moved(const RecurrenceSlot& slot, date::local_seconds moved,
                                                                 const date::time_zone& side) const {
  // A slot the rules did not produce gets no value when its moved time is skipped, and the caller
  // must handle that.
  if (m_occurrences.contains(slot)) return rrule::occurrence_instant(moved, side);
  return instant_of(moved, side);
}

}  // namespace qim_app_shared::external_calendars::recurrence_split
