#pragma once
// The calendar store as the calendar views read it: the items of a day
// range, the calendars' colours and the counters that move when they change.
// The shell mounts the views on it; the export lays its month pages out from
// it.

#include <memory>

#include "core/calendar_store/calendar_handle.h"
#include "vantrel_widgets/vantrelCalendar/day_source/day_range_source.h"

namespace qim_app_shared::widget_adapters {

namespace day_source = qim::vantrel_widgets::day_source;

class StoreDaySource final : public day_source::DayRangeSource {
 public:
  using CalendarHandle = core::calendar_store::CalendarHandle;
  using Date = day_source::Date;

  explicit StoreDaySource(CalendarHandle store) : m_store(std::move(store)) {}

  std::uint64_t revision() const override { return m_store.revision(); }
  day_source::ZoneRef time_zone() const override { return m_store.time_zone(); }
  Date today() const override { return m_store.today(); }
  const day_source::CalendarClock& clock() const override { return m_store.clock(); }
  std::vector<day_source::DayItem> items(const Date& first, const Date& last) const override {
    return m_store.query_event_rows_by_day_key_range(first, last);
  }
  std::uint64_t range_signature(const Date& first, const Date& last) const override {
    return m_store.day_range_signature(first, last);
  }
  day_source::CalendarColours calendar_colours() const override { return m_store.calendar_colours(); }
  std::optional<day_source::LinearRgb> calendar_colour(std::string_view calendar_id) const override {
    return m_store.calendar_colour(calendar_id);
  }
  std::optional<std::vector<day_source::DayCount>> year_day_counts(int year) const override {
    return m_store.year_day_counts(year);
  }

 private:
  CalendarHandle m_store;
};

/// The store as the calendar views read it.
std::shared_ptr<const day_source::DayRangeSource> day_source_of(core::calendar_store::CalendarHandle store);

}  // namespace qim_app_shared::widget_adapters
