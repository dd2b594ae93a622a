#pragma once
// What the day and week widgets do alike: scrolling with a shifted hour
// layer, the navigation buttons' pointer handling, the pointing hand over
// events, and a date change that scrolls to the new day's first event.

#include <cstdint>
#include <optional>

#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_items.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_scroll.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_state.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_calendar {

class TimeGridWidget : public VantrelWidget {
 public:
  explicit TimeGridWidget(std::uint64_t scroll_kind) : state(scroll_kind) {}

  TimeGridState state;

  /// Shows `date` and scrolls to its first timed event (9:00 without one).
  void show_date(const Date& date);

  WidgetClass widget_class() const override { return WidgetClass::Calendar; }
  std::optional<ScrollMetrics> scroll_metrics() const override { return time_grid_scroll_metrics(state); }
  bool accepts_drag_scroll() const override { return true; }
  bool scroll_by_wheel(float delta, const LayoutContext& ctx) override;
  bool scroll_by_drag(float delta, const LayoutContext& ctx) override { return scroll_by_wheel(delta, ctx); }
  std::optional<OwnShift> take_own_shift() override { return take_time_grid_shift(state); }
  bool pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_cancel(const Rect& local, const LayoutContext& ctx) override;
  CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool button_down(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton button) override;
  bool button_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool button_dragged(float window_x, float window_y, float x, float y, const Rect& local, const LayoutContext& ctx,
                      PointerButton button) override;
  bool button_up(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton button) override;
  bool pointer_leave() override;

 protected:
  /// The event under a point, for the cursor and the tap.
  virtual std::optional<EventKey> event_under(float x, float y, const Rect& local, const LayoutContext& ctx) = 0;
  /// A navigation button's tap moves the date by `days` per step; true when a button took it.
  bool tap_navigation(float x, float y, const Rect& local, const LayoutContext& ctx, int days);
  /// Hands the event under the point to the owner; false without one or without a callback.
  bool tap_event(float x, float y, const Rect& local, const LayoutContext& ctx);
};

}  // namespace qim::vantrel_widgets::vantrel_calendar
