#pragma once
// The month view keeps the lane layout of every week it painted or hit-tested
// and reuses it while the source's signature of the week stays the same.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "vantrel_widgets/vantrelCalendar/event_lanes/event_segment.h"
#include "vantrel_widgets/vantrelCalendar/day_source/day_range_source.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/calendar_day.h"

namespace qim::vantrel_widgets::vantrel_calendar {

struct DayHash {
  std::size_t operator()(Day d) const noexcept { return std::hash<std::int64_t>{}(d.time_since_epoch().count()); }
};

struct WeekLayoutCache {
  /// More entries than this empty the cache before the next is stored.
  static constexpr std::size_t kLimit = 95;

  std::mutex mutex;
  std::unordered_map<Day, std::uint64_t, DayHash> signatures;
  std::unordered_map<Day, std::shared_ptr<const EventLaneLayout>, DayHash> layouts;
};

/// Digest of what the lanes of `first`…`last` are built from (the source's range signature).
std::uint64_t week_signature(const day_source::DayRangeSource& store, Day first, Day last);
/// Computes the signature and drops the week's entries when it moved (cache locked by the caller).
std::uint64_t week_layout_cache_validate(WeekLayoutCache& cache, const day_source::DayRangeSource& store,
                                         Day first, Day last);
void week_layout_cache_set_signature(WeekLayoutCache& cache, Day week, std::uint64_t signature);
std::shared_ptr<const EventLaneLayout> week_layout_cache_set_layout(WeekLayoutCache& cache, Day week,
                                                                    std::shared_ptr<const EventLaneLayout> layout);

/// The lanes of the week starting on `week`, from the cache when still valid.
/// When `prefer_hint` is set, a week after a cached week with events running on
/// is laid out again with their lanes (the painter's rule); otherwise the
/// cached layout wins.
std::shared_ptr<const EventLaneLayout> week_layout(WeekLayoutCache& cache,
                                                   const day_source::DayRangeSource& store, Day week,
                                                   bool prefer_hint);

}  // namespace qim::vantrel_widgets::vantrel_calendar
