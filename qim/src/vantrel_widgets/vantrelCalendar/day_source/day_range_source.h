#pragma once
// What the calendar views read to draw a range of days. The application
// implements it over its data; the views know nothing else of it. Every read
// returns a copy; `revision` and `range_signature` let a view keep what it
// built until something it drew may have changed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "calendar_time/calendar_clock.h"
#include "day_items/day_item.h"

namespace qim::vantrel_widgets::day_source {

using calendar_time::CalendarClock;
using calendar_time::Date;
using calendar_time::ZoneRef;
using day_items::DayCount;
using day_items::DayItem;
using day_items::LinearRgb;
using CalendarColours = std::unordered_map<std::string, LinearRgb>;

class DayRangeSource {
 public:
  virtual ~DayRangeSource() = default;

  /// Moves whenever anything a view draws may have changed.
  virtual std::uint64_t revision() const = 0;
  /// The zone the days are local to (none: UTC).
  virtual ZoneRef time_zone() const = 0;
  /// The current local date in that zone.
  virtual Date today() const = 0;
  virtual const CalendarClock& clock() const = 0;

  /// The items of the local dates between `first` and `last` (inclusive,
  /// either order), in display order.
  virtual std::vector<DayItem> items(const Date& first, const Date& last) const = 0;
  /// A digest that moves whenever the items of the range, their calendars or
  /// the zone may have changed; far cheaper than reading the items.
  virtual std::uint64_t range_signature(const Date& first, const Date& last) const = 0;

  virtual CalendarColours calendar_colours() const = 0;
  virtual std::optional<LinearRgb> calendar_colour(std::string_view calendar_id) const = 0;

  /// Counts of items per shown calendar and day of `year`, as the service
  /// counted them in the current zone; none when it has counted nothing for
  /// that zone.
  virtual std::optional<std::vector<DayCount>> year_day_counts(int year) const = 0;
};

}  // namespace qim::vantrel_widgets::day_source
