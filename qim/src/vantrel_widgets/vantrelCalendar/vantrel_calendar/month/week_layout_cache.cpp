/*
 * Hands out the event lanes of a week, keyed by its first day, reusing a stored layout while the
 * source's signature for that week holds. week_layout locks the mutex for its whole run, and the
 * helpers it calls take no lock. It stores signature and layout together, since a layout without a
 * matching signature is dropped at the next check.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/week_layout_cache.h"

#include <algorithm>
#include <utility>

#include "vantrel_widgets/vantrelCalendar/event_lanes/event_lanes.h"

namespace qim::vantrel_widgets::vantrel_calendar {

using calendar_time::Date;

std::uint64_t week_signature(const day_source::DayRangeSource& store, Day first, Day last) {
  return store.range_signature(Date{first}, Date{last});
}

std::uint64_t week_layout_cache_validate(WeekLayoutCache& cache, const day_source::DayRangeSource& store, Day first,
                                         Day last) {
  const std::uint64_t sig = week_signature(store, first, last);
  const auto it = cache.signatures.find(first);
  if (it == cache.signatures.end() || it->second != sig) {
    cache.signatures.erase(first);
    cache.layouts.erase(first);
  }
  return sig;
}

void week_layout_cache_set_signature(WeekLayoutCache& cache, Day week, std::uint64_t signature) {
  cache.signatures[week] = signature;
}

std::shared_ptr<const EventLaneLayout> week_layout_cache_set_layout(WeekLayoutCache& cache, Day week,
                                                                    std::shared_ptr<const EventLaneLayout> layout) {
  auto& slot = cache.layouts[week];
  return std::exchange(slot, std::move(layout));
}

std::shared_ptr<const EventLaneLayout> week_layout(WeekLayoutCache& cache, const day_source::DayRangeSource& store,
                                                   Day week, bool prefer_hint) {
  using std::chrono::days;
  std::lock_guard g(cache.mutex);
  const std::uint64_t sig = week_layout_cache_validate(cache, store, week, week + days{6});
  const Day prev = week - days{7};
  // The week before is checked too, so that the hint never comes from lanes whose events have
  // changed since.
  week_layout_cache_validate(cache, store, prev, prev + days{6});
  LaneContinuationHint hint;
  if (const auto p = cache.layouts.find(prev); p != cache.layouts.end()) hint = lane_continuation_hint(*p->second);
  const auto own = cache.layouts.find(week);
  // With prefer_hint and a non-empty hint the week is laid out afresh on every call, even when its
  // own entry is still valid.
  if (own != cache.layouts.end() && !(prefer_hint && !hint.empty())) return own->second;
  const Date first{week}, last{week + days{6}};
  auto layout = std::make_shared<const EventLaneLayout>(
      hint.empty() ? layout_event_lanes_unhinted(store, first, last) : layout_event_lanes(store, first, last, hint));
  // The test comes before the insert: with 95 entries a new week still goes in as the 96th, and
  // the next store empties both maps first. Layouts already handed out stay alive through their
  // shared pointers.
  if (cache.layouts.size() > WeekLayoutCache::kLimit) {
    cache.layouts.clear();
    cache.signatures.clear();
  }
  week_layout_cache_set_signature(cache, week, sig);
  week_layout_cache_set_layout(cache, week, layout);
  return layout;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
