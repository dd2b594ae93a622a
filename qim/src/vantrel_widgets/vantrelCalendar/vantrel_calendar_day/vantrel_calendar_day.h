#pragma once
// The day view: a header with "Previous day" and "Next day" and the date, the
// all-day band, the hour gutter and eight scrollable hours of timed boxes,
// with a line at the current time when the day is today. A tapped event is
// handed to the owner; the view only reads its day source.

#include <optional>
#include <string_view>

#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_widget.h"

namespace qim::vantrel_widgets::vantrel_calendar_day {

using vantrel_calendar::TimeGridState;

class VantrelCalendarDay final : public vantrel_calendar::TimeGridWidget {
 public:
  VantrelCalendarDay() : TimeGridWidget(vantrel_calendar::kDayScrollKind) {}

  WidgetTypeId type_id() const override;
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::string_view type_name() const override {
    return "qim::vantrel_widgets::vantrel_calendar_day::VantrelCalendarDay";
  }
  /// A screen reader meets the day as a pane it scrolls, named by the day it shows.
  AccessibleNode accessible() const override;
  std::optional<Instant> next_deadline() const override;
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;

 private:
  std::optional<vantrel_calendar::EventKey> event_under(float x, float y, const Rect& local,
                                                        const LayoutContext& ctx) override;
};

}  // namespace qim::vantrel_widgets::vantrel_calendar_day
