/*
 * Rewrites a split's successor lines for an edited first occurrence, which may have another time,
 * day or all-day setting. One wall-clock shift is worked out first and then applied to everything:
 * to the master's start, giving the anchor for start-derived rule parts, and to each explicit
 * date. Rules are written out in their order as they are met, while dates are pooled, cleaned of
 * duplicates and written last. Any line that cannot be carried over fails the whole call.
 */
#include "external_calendars/recurrence_split/successor_reanchor.h"

#include <algorithm>

#include "core/horlane/rrule_text/recurrence_rule.h"
#include "external_calendars/recurrence_split/compact_time.h"
#include "external_calendars/recurrence_split/property_line.h"
#include "external_calendars/recurrence_split/recurrence_dates.h"
#include "external_calendars/recurrence_split/rule_fields.h"
#include "external_calendars/recurrence_split/rule_wall_clock.h"
#include "external_calendars/recurrence_split/zone_clock.h"

namespace qim_app_shared::external_calendars::recurrence_split {
namespace {

namespace rrule = core::horlane::rrule_text;

// The anchor's value of a start-derived BY part; empty for any other name.
std::string anchor_value(std::string_view name, date::local_seconds anchor) {
  const auto day = date::floor<date::days>(anchor);
  const date::year_month_day ymd(day);
  const date::hh_mm_ss time(anchor - day);
  // ISO numbering starts at 1 for Monday, while the weekday enum is indexed from 0.
  if (name == "BYDAY") return std::string(rrule::weekday_code(static_cast<rrule::RuleWeekday>(date::weekday(day).iso_encoding() - 1)));
  if (name == "BYMONTHDAY") return std::to_string(unsigned(ymd.day()));
  if (name == "BYMONTH") return std::to_string(unsigned(ymd.month()));
  if (name == "BYHOUR") return std::to_string(time.hours().count());
  if (name == "BYMINUTE") return std::to_string(time.minutes().count());
  if (name == "BYSECOND") return std::to_string(time.seconds().count());
  // Tells the caller to keep the value it has, as for FREQ or UNTIL.
  return {};
}

// Changes a rule's end between its two forms when the series switches between timed and all-day.
// In a zone one hour ahead of UTC, the timed end 20240115T233000Z becomes the date 20240116, since
// it is already past midnight there. The date 20240115 becomes 20240115T225959Z, the last second
// of that local day.
qim::Result<std::string> convert_until(std::string_view value, const ReanchorInput& in) {
  if (!in.series_all_day) {
    if (!value.ends_with('Z')) {
      // The end of a timed series is a UTC instant; a local text is cut short.
      const auto bad = read_compact_date_time(value);
      return qim::fail(bad ? "premature end of input" : bad.error().message);
    }
    const auto wall = read_compact_date_time(value.substr(0, value.size() - 1));
    if (!wall) return tl::unexpected(wall.error());
    const auto local = wall_clock_of(date::sys_seconds(wall->time_since_epoch()), *in.successor_zone);
    return compact_date(date::floor<date::days>(local));
  }
  const auto day = read_compact_date(value);
  if (!day) return tl::unexpected(day.error());
  const date::local_seconds last{*day + std::chrono::hours(23) + std::chrono::minutes(59) + std::chrono::seconds(59)};
  // If the clock repeats that last second, the later pass is taken, so occurrences in both passes
  // stay before the end.
  const auto instant = instant_of(last, *in.successor_zone, RepeatedTime::Later);
  if (!instant) return qim::fail("Repeat end falls in a clock gap");
  return compact_utc(*instant);
}

// The latest value of the date lines, for bounding the rules' expansion;
// lines that cannot be read fail later, in their turn.
RecurrenceSlot latest_date(std::span<const std::string> lines, const date::time_zone& zone, bool all_day,
                           RecurrenceSlot latest) {
  for (const auto& line : lines) {
    const auto cut = cut_property_line(line);
    if (!cut || (cut->name != "RDATE" && cut->name != "EXDATE")) continue;
    const auto slots = parse_recurrence_dates(cut->head, cut->value, zone, all_day);
    if (!slots) continue;
    // The search starts from the value passed in, so the result is never earlier than that, even
    // with no date lines.
    for (const auto& slot : *slots) latest = std::max(latest, slot);
  }
  return latest;
}

void write_pool(std::vector<std::string>& out, std::string_view name, std::vector<std::string>& pool,
                bool all_day) {
  // An empty pool writes nothing, since a property without values could not be read back.
  if (pool.empty()) return;
  std::string line(name);
  if (all_day) line += ";VALUE=DATE";
  line += ":";
  for (std::size_t i = 0; i < pool.size(); ++i) line += (i ? "," : "") + pool[i];
  out.push_back(std::move(line));
}

}  // namespace

qim::Result<std::vector<std::string>> reanchor_successor_recurrence(const ReanchorInput& in) {
  // The two lists are walked with one index below, so each successor line needs its source line at
  // the same place.
  if (in.successor.size() != in.source.size()) return qim::fail("Recurrence split lost its source properties");
  const auto& series_zone = series_side(*in.successor_zone, in.series_all_day);
  const auto& successor_zone = series_side(*in.successor_zone, in.successor_all_day);
  // Built from the source lines and the master's start, because the question is what the series
  // meant before the edit. It runs from the boundary to the latest explicit date, so the meant
  // time of each date from the boundary on can be looked up.
  const auto meant = RuleWallClock::of(in.source, in.master_start, *in.successor_zone, in.series_all_day,
                                       in.boundary, latest_date(in.successor, series_zone, in.series_all_day,
                                                                in.boundary));
  const auto shift = meant.shift(in.boundary, in.first_occurrence, successor_zone, in.successor_all_day);
  // The master's start is moved, not replaced by the first occurrence. If a Monday 09:00 boundary
  // moves to Tuesday 10:00, the shift is 25 hours and a Monday 09:00 start gives a Tuesday 10:00
  // anchor.
  const auto anchor = wall_clock_of(slot_instant(in.master_start), series_zone) + shift;
  if (!in_date_range(anchor)) return qim::fail("Edited recurrence anchor is out of range");

  std::vector<std::string> out, rdates, exdates;
  for (std::size_t i = 0; i < in.successor.size(); ++i) {
    const auto cut = cut_property_line(in.successor[i]);
    if (!cut) return tl::unexpected(cut.error());
    if (cut->head == "RRULE" || cut->head == "EXRULE") {
      const std::string prefix = std::string(cut->head) + ":";
      // The source text is cut by this prefix's length next, so it must begin with the same
      // property.
      if (!in.source[i].starts_with(prefix)) return qim::fail("The recurrence rule's source is missing");
      const auto source = parse_rule_fields(std::string_view(in.source[i]).substr(prefix.size()));
      if (!source) return tl::unexpected(source.error());
      auto fields = parse_rule_fields(cut->value);
      if (!fields) return tl::unexpected(fields.error());
      for (auto& [name, value] : *fields) {
        // A field the source rule has as well was chosen by the series and stays. One found only
        // in the successor follows the anchor: with source FREQ=WEEKLY and successor
        // FREQ=WEEKLY;BYDAY=MO, a Tuesday anchor gives BYDAY=TU.
        if (find_field(*source, name)) continue;
        if (auto v = anchor_value(name, anchor); !v.empty()) value = std::move(v);
      }
      // All-day occurrences have no time of day, so these parts go even if the source rule had
      // them.
      if (in.successor_all_day) {
        remove_field(*fields, "BYHOUR");
        remove_field(*fields, "BYMINUTE");
        remove_field(*fields, "BYSECOND");
      }
      // When both sides are of the same kind, UNTIL already has the right form and is kept as
      // written.
      if (in.series_all_day != in.successor_all_day) {
        for (auto& [name, value] : *fields) {
          if (name != "UNTIL") continue;
          auto converted = convert_until(value, in);
          if (!converted) return tl::unexpected(converted.error());
          value = std::move(*converted);
        }
      }
      out.push_back(prefix + join_rule_fields(*fields));
      continue;
    }
    if (cut->name != "RDATE" && cut->name != "EXDATE") return qim::fail("Unsupported recurrence property");
    const auto slots = parse_recurrence_dates(cut->head, cut->value, series_zone, in.series_all_day);
    if (!slots) return tl::unexpected(slots.error());
    auto& pool = cut->name == "RDATE" ? rdates : exdates;
    for (const auto& slot : *slots) {
      // Starts from the time the rule meant, so an exclusion of an occurrence displaced by a clock
      // change moves along with the rule's own occurrence.
      const auto moved = meant.at(slot) + shift;
      if (!in_date_range(moved)) return qim::fail("Edited recurrence date is out of range");
      if (in.successor_all_day) {
        // Several times on one day turn into the same date here; the duplicates are dropped below.
        pool.push_back(compact_date(date::floor<date::days>(moved)));
      } else {
        const auto instant = meant.instant_of_moved(slot, moved, successor_zone);
        if (!instant) return qim::fail("Edited recurrence date falls in a daylight-saving gap");
        pool.push_back(compact_utc(*instant));
      }
    }
  }
  for (auto* pool : {&rdates, &exdates}) {
    // The texts have a fixed width for four-digit years, so text order is time order. Sorting also
    // brings equal values together, which std::unique needs.
    std::sort(pool->begin(), pool->end());
    pool->erase(std::unique(pool->begin(), pool->end()), pool->end());
    // Several source lines merge into one, so lines that each kept the limit can exceed it
    // together, and parse_recurrence_dates would refuse the result.
    if (pool->size() > kMaximumLineDates) return qim::fail("Too many explicit recurrence dates");
  }
  // Timed values are written in UTC, so the merged line needs no TZID even if its sources named
  // different zones.
  write_pool(out, "RDATE", rdates, in.successor_all_day);
  write_pool(out, "EXDATE", exdates, in.successor_all_day);
  return out;
}

}  // namespace qim_app_shared::external_calendars::recurrence_split
