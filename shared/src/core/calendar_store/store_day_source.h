#pragma once
// The calendar store as the calendar views read it: the items of a day
// range, the calendars' colours and the counters that move when they change.

#include <memory>

#include "core/calendar_store/calendar_handle.h"
#include "vantrel_widgets/vantrelCalendar/day_source/day_range_source.h"

namespace qim_app_shared::core::calendar_store {

namespace day_source = qim::vantrel_widgets::day_source;

class StoreDaySource final : public day_source::DayRangeSource {
 public:
  explicit StoreDaySource(CalendarHandle store) : m_store(std::move(store)) {}

  std::uint64_t revision() const override { return m_store.revision(); }
  ZoneRef time_zone() const override { return m_store.time_zone(); }
  Date today() const override { return m_store.today(); }
  const CalendarClock& clock() const override { return m_store.clock(); }
  std::vector<DayEventRow> items(const Date& first, const Date& last) const override {
    return m_store.query_event_rows_by_day_key_range(first, last);
  }
  /// A digest of everything the items of the range are built from: zone,
  /// calendar rows and hidden marks, the range's day digests, events running
  /// in from earlier days, free/busy intervals.
  std::uint64_t range_signature(const Date& first, const Date& last) const override;
  day_source::CalendarColours calendar_colours() const override { return m_store.calendar_colours(); }
  std::optional<LinearRgb> calendar_colour(std::string_view calendar_id) const override {
    return m_store.calendar_colour(calendar_id);
  }
  std::optional<std::vector<day_source::DayCount>> year_day_counts(int year) const override;

  const CalendarHandle& store() const { return m_store; }

 private:
  CalendarHandle m_store;
};

/// The store as the calendar views read it.
std::shared_ptr<const day_source::DayRangeSource> day_source_of(CalendarHandle store);

}  // namespace qim_app_shared::core::calendar_store
