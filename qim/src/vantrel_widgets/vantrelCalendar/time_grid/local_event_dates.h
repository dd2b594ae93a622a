#pragma once
// Where an event falls in local time: the first and last local date it covers
// and the hours it occupies within one local day, in the source's display zone
// (UTC without a source or zone).

#include <cstdint>
#include <optional>

#include "vantrel_widgets/vantrelCalendar/day_source/day_range_source.h"

namespace qim::vantrel_widgets::vantrel_calendar {

using calendar_time::Date;
using calendar_time::ZoneRef;
using day_source::DayItem;
using DaySource = day_source::DayRangeSource;

/// Hours from the start of the local day, 0..24, `start` < `end`.
struct DaySpan {
  float start = 0.0f;
  float end = 0.0f;
  bool operator==(const DaySpan&) const = default;
};

/// The display zone of a source; none (UTC) without a source.
ZoneRef store_zone(const DaySource* store);

/// `first_date` when given, else the local date of `start`; none out of range.
std::optional<Date> event_first_local_date(std::int64_t start, const std::optional<Date>& first_date,
                                           const DaySource* store);
/// The last local date a record covers; none means the same date as the first.
std::optional<Date> event_last_local_date(const DayItem& record, const DaySource* store);
/// The hours of [start, end) on local `day`; an empty event counts as 15
/// minutes. None when nothing of it falls on the day.
std::optional<DaySpan> clip_event_to_local_day(std::int64_t start, std::int64_t end, const Date& day, ZoneRef zone);

}  // namespace qim::vantrel_widgets::vantrel_calendar
