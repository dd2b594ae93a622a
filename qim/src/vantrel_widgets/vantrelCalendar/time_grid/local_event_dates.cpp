/*
 * Turns instants and date-only ranges into local dates, and instants into hours on one day's grid.
 * Ends are exclusive throughout, so the last date is found by stepping back one day or one
 * millisecond. Clipping first cuts the event to the day's real start and end instants, then reads
 * the local clock at both cuts.
 */
#include "vantrel_widgets/vantrelCalendar/time_grid/local_event_dates.h"

#include <algorithm>
#include <limits>

namespace qim::vantrel_widgets::vantrel_calendar {

using calendar_time::add_days;
using calendar_time::day_number;
using calendar_time::local_date_in_zone;
using calendar_time::local_day_start;

ZoneRef store_zone(const DaySource* store) { return store ? store->time_zone() : nullptr; }

std::optional<Date> event_first_local_date(std::int64_t start, const std::optional<Date>& first_date,
                                           const DaySource* store) {
  if (first_date) return first_date;
  return local_date_in_zone(store_zone(store), start);
}

std::optional<Date> event_last_local_date(const DayItem& record, const DaySource* store) {
  if (record.first_date && record.end_date) {
    const auto last = add_days(*record.end_date, -1);
    // From the 4th to an end date of the 6th gives the 5th; an end date on or before the first
    // date gives none.
    if (last && day_number(*last) >= day_number(*record.first_date)) return last;
    return std::nullopt;
  }
  const std::int64_t end_minus = record.end == std::numeric_limits<std::int64_t>::min() ? record.end : record.end - 1;
  // The maximum keeps an empty event at midnight on its own date, as its end less one millisecond
  // lies on the day before.
  return local_date_in_zone(store_zone(store), std::max(end_minus, record.start));
}

std::optional<DaySpan> clip_event_to_local_day(std::int64_t start, std::int64_t end, const Date& day, ZoneRef zone) {
  constexpr std::int64_t kQuarterHourMs = 900'000;
  if (end <= start) {
    end = start > std::numeric_limits<std::int64_t>::max() - kQuarterHourMs ? std::numeric_limits<std::int64_t>::max()
                                                                              : start + kQuarterHourMs;
  }
  if (!local_date_in_zone(zone, start) || !local_date_in_zone(zone, end)) return std::nullopt;
  const auto next = add_days(day, 1);
  if (!next) return std::nullopt;
  const auto day_start = local_day_start(day, zone);
  const auto day_end = local_day_start(*next, zone);
  if (!day_start || !day_end) return std::nullopt;
  if (end <= *day_start || start >= *day_end) return std::nullopt;
  // Hours are read off the local clock, not counted from the day's start, so
  // that on a day whose clocks change a box still lies between the hour lines
  // it names.
  const std::int64_t s = std::max(start, *day_start), e = std::min(end, *day_end);
  const auto clock_hour = [zone](std::int64_t at) -> std::optional<float> {
    const auto seconds = calendar_time::local_seconds_of_day(zone, at);
    if (!seconds) return std::nullopt;
    // The double remainder keeps milliseconds non-negative before 1970: -1500 gives 500, not -500.
    return static_cast<float>(static_cast<double>(*seconds) / 3600.0 + static_cast<double>(((at % 1000) + 1000) % 1000) / 3.6e6);
  };
  const auto h0 = clock_hour(s);
  // The day's end is the next day's start, where the clock would read 0 rather than 24.
  const auto h1 = e == *day_end ? std::optional<float>(24.0f) : clock_hour(e);
  if (!h0 || !h1) return std::nullopt;
  float start_hour = std::clamp(*h0, 0.0f, 24.0f), end_hour = std::clamp(*h1, 0.0f, 24.0f);
  // When clocks go back, an event can end at an earlier reading than it began: 02:30 to the second
  // 02:10 gives 2.5 to 2.17, so it is drawn as 2.5 to 2.75.
  if (!(end_hour > start_hour)) end_hour = std::min(start_hour + 0.25f, 24.0f);
  if (start_hour < end_hour) return DaySpan{start_hour, end_hour};
  return std::nullopt;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
