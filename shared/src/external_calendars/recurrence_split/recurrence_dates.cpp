/*
 * Turns the values of a date line into slots in two passes. The head's parameters first settle
 * whether values are dates and which zone local times belong to; then each value is read by its
 * own form: date, UTC time or local time. The first bad parameter or value fails the whole line,
 * and an empty value fails too, since it splits into one empty text.
 */
#include "external_calendars/recurrence_split/recurrence_dates.h"

#include <string>

#include "external_calendars/recurrence_split/compact_time.h"
#include "external_calendars/recurrence_split/property_line.h"
#include "external_calendars/recurrence_split/zone_clock.h"

namespace qim_app_shared::external_calendars::recurrence_split {

qim::Result<std::vector<RecurrenceSlot>> parse_recurrence_dates(std::string_view head, std::string_view value,
                                                                const date::time_zone& zone, bool all_day) {
  const date::time_zone* line_zone = &series_side(zone, all_day);
  bool dates = false;
  const auto semi = head.find(';');
  if (semi != std::string_view::npos) {
    for (auto parameter : split_at(head.substr(semi + 1), ';')) {
      if (parameter == "VALUE=DATE") {
        dates = true;
      } else if (parameter == "VALUE=DATE-TIME") {
      } else if (parameter.starts_with("TZID=")) {
        const auto found = require_zone(parameter.substr(5));
        if (!found) return tl::unexpected(found.error());
        // The line's own zone replaces the series' zone, but only local values use it.
        line_zone = *found;
      } else {
        return qim::fail("Unsupported recurrence date parameter: " + std::string(parameter));
      }
    }
  }

  std::vector<RecurrenceSlot> out;
  for (auto text : split_at(value, ',')) {
    // Tested before a value is added: 10,000 values pass and the next one fails.
    if (out.size() >= kMaximumLineDates) return qim::fail("Too many explicit recurrence dates");
    // An all-day series may leave out VALUE=DATE; there an eight-character value is taken as a
    // date anyway.
    if (dates || (all_day && text.size() == 8)) {
      if (!all_day) return qim::fail("A timed recurrence cannot contain date-only slots");
      const auto day = read_compact_date(text);
      if (!day) return tl::unexpected(day.error());
      out.push_back({date::sys_days(day->time_since_epoch()), 0, 0});
    } else if (text.ends_with('Z')) {
      const auto wall = read_compact_date_time(text.substr(0, text.size() - 1));
      if (!wall) return tl::unexpected(wall.error());
      // With the "Z" cut off, the remaining digits already count from the UTC epoch, so no zone is
      // consulted.
      out.push_back(slot_at(date::sys_seconds(wall->time_since_epoch())));
    } else {
      const auto wall = read_compact_date_time(text);
      if (!wall) return tl::unexpected(wall.error());
      const auto instant = instant_of(*wall, *line_zone);
      if (!instant) return qim::fail("Recurrence date falls in a daylight-saving gap");
      out.push_back(slot_at(*instant));
    }
  }
  return out;
}

}  // namespace qim_app_shared::external_calendars::recurrence_split
