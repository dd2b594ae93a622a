#pragma once
// The day and week views ask for the same days every frame. This cache keeps
// each day's rows for as long as the source's revision stays the same, so those
// asks become lookups until something in the source changes.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "vantrel_widgets/vantrelCalendar/time_grid/local_event_dates.h"

namespace qim::vantrel_widgets::vantrel_calendar {

/// One view's cache of day rows (UI thread; the lock is taken before the source's).
class DayRowsCache {
 public:
  /// The most days kept; asking for another empties the cache first.
  static constexpr std::size_t kMaxDays = 64;

  /// The rows of local `day`, cached for the source's current revision.
  std::vector<DayItem> refresh(const DaySource* store, const Date& day);
  std::size_t size() const;

 private:
  mutable std::mutex m_mutex;
  std::unordered_map<calendar_time::DayNumber, std::vector<DayItem>> m_days;
  std::uint64_t m_revision = 0;
};

/// What the time-grid helpers read and set of a day or week view.
struct TimeGridView {
  std::shared_ptr<const DaySource> store;
  Date shown_day{};
  float scroll_hours = 0.0f;  // from the start of the day
  float scroll_min = 0.0f;    // kept at or below `scroll_max` by the view
  float scroll_max = 24.0f;
  DayRowsCache rows;
};

/// The view's rows of `day`, through its cache.
std::vector<DayItem> refresh_day_rows_cache(TimeGridView& view, const Date& day);
/// Scrolls to the start of the shown day's first timed one-day event, or to
/// 9:00 without one, never below 16.35 hours.
void scroll_time_grid_to_first_event(TimeGridView& view);

}  // namespace qim::vantrel_widgets::vantrel_calendar
