#pragma once
// The week view: Monday to Sunday side by side under a title naming the week,
// with day headers (the selected day filled), a shared all-day band and seven
// columns of timed boxes on the scrolling hour grid. The buttons move the
// selected day by a week, a tap in the title picks a day of the shown week,
// and a tapped event is handed to the owner.

#include <optional>
#include <string_view>

#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_widget.h"

namespace qim::vantrel_widgets::vantrel_calendar_week {

class VantrelCalendarWeek final : public vantrel_calendar::TimeGridWidget {
 public:
  VantrelCalendarWeek();

  WidgetTypeId type_id() const override;
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::string_view type_name() const override {
    return "qim::vantrel_widgets::vantrel_calendar_week::VantrelCalendarWeek";
  }
  std::optional<Instant> next_deadline() const override;
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  /// A scroll pane named by the week it shows, as its title reads.
  AccessibleNode accessible() const override;

 private:
  std::optional<vantrel_calendar::EventKey> event_under(float x, float y, const Rect& local,
                                                        const LayoutContext& ctx) override;
};

}  // namespace qim::vantrel_widgets::vantrel_calendar_week
