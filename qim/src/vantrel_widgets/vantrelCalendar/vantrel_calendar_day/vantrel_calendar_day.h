#pragma once
// The day view: a header with "Previous day" and "Next day" and the date, the
// all-day band, the hour gutter and eight scrollable hours of timed boxes,
// with a line at the current time when the day is today. A tapped event is
// handed to the owner; the view never changes the store.

#include <optional>
#include <string_view>

#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_scroll.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_state.h"
#include "vantrel_widgets/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_calendar_day {

using vantrel_calendar::TimeGridState;

class VantrelCalendarDay final : public VantrelWidget {
 public:
  VantrelCalendarDay();

  TimeGridState state{vantrel_calendar::kDayScrollKind};

  /// Shows `date` and scrolls to its first timed event (9:00 without one).
  void show_date(const vantrel_calendar_db::Date& date);

  WidgetTypeId type_id() const override;
  WidgetClass widget_class() const override { return WidgetClass::Calendar; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::string_view type_name() const override {
    return "qim::vantrel_widgets::vantrel_calendar_day::VantrelCalendarDay";
  }
  std::optional<ScrollMetrics> scroll_metrics() const override {
    return vantrel_calendar::time_grid_scroll_metrics(state);
  }
  bool accepts_drag_scroll() const override { return true; }
  bool scroll_by_wheel(float delta, const LayoutContext& ctx) override;
  bool scroll_by_drag(float delta, const LayoutContext& ctx) override;
  std::optional<OwnShift> take_own_shift() override { return vantrel_calendar::take_time_grid_shift(state); }
  std::optional<Instant> next_deadline() const override;
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_cancel(const Rect& local, const LayoutContext& ctx) override;
  std::uint8_t pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool button_down(float x, float y, const Rect& local, const LayoutContext& ctx, std::uint8_t button) override;
  bool button_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool button_dragged(float window_x, float window_y, float x, float y, const Rect& local, const LayoutContext& ctx,
                      std::uint8_t button) override;
  bool button_up(float x, float y, const Rect& local, const LayoutContext& ctx, std::uint8_t button) override;
  bool pointer_leave() override;
};

}  // namespace qim::vantrel_widgets::vantrel_calendar_day
