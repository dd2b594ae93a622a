/*
 * Maps wall-clock times to instants and back through one zone, found by name, or through UTC when
 * the series is all-day. A caller picks the zone first and then converts. The range check is a
 * separate step that neither conversion makes.
 */
#include "external_calendars/recurrence_split/zone_clock.h"

#include "calendar_time/local_dates.h"

namespace qim_app_shared::external_calendars::recurrence_split {

qim::Result<const date::time_zone*> require_zone(std::string_view name) {
  if (const auto* zone = qim::calendar_time::find_zone(name)) return zone;
  return qim::fail("failed to parse timezone");
}

const date::time_zone& utc_zone() {
  static const date::time_zone* utc = date::locate_zone("UTC");
  return *utc;
}

const date::time_zone& series_side(const date::time_zone& zone, bool all_day) {
  return all_day ? utc_zone() : zone;
}

std::optional<date::sys_seconds> instant_of(date::local_seconds wall, const date::time_zone& zone,
                                            RepeatedTime repeated) {
  // At a repeated time `first` holds the offset from before the change, which gives the earlier
  // instant. In New York on 2024-11-03, 01:30 occurs twice: offset -4h gives 05:30 UTC, offset -5h
  // gives 06:30 UTC.
  const auto info = zone.get_info(wall);
  if (info.result == date::local_info::nonexistent) return std::nullopt;
  const auto offset =
      info.result == date::local_info::ambiguous && repeated == RepeatedTime::Later ? info.second.offset
                                                                                   : info.first.offset;
  return date::sys_seconds{wall.time_since_epoch() - offset};
}

date::local_seconds wall_clock_of(date::sys_seconds instant, const date::time_zone& zone) {
  return zone.to_local(instant);
}

bool in_date_range(date::local_seconds wall) {
  // Four-digit years only: every text written from a wall-clock time has
  // fixed-width fields.
  const date::year_month_day ymd(date::floor<date::days>(wall));
  return ymd.ok() && ymd.year() >= date::year(1) && ymd.year() <= date::year(9999);
}

}  // namespace qim_app_shared::external_calendars::recurrence_split
