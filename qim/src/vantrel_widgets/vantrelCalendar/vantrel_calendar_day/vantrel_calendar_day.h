#pragma once
// The day view: a header with "Previous day" and "Next day" and the date, the
// all-day band, the hour gutter and eight scrollable hours of timed boxes,
// with a line at the current time when the day is today. A tapped event is
// handed to the owner; the view only reads its day source. From the keys,
// Left and Right step the day as the header's buttons do, Up and Down go
// along the day's events and Enter opens the one reached; a screen reader
// meets the buttons and the events as its children.

#include <optional>
#include <string>
#include <utility>
#include <vector>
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
  bool is_focusable() const override { return true; }
  bool set_focused(bool focused) override;
  bool key_action(KeyAction action) override;
  /// The header's two buttons, then the day's events in the order Up and Down go.
  std::vector<AccessibleCell> accessible_cells() override;
  bool activate_accessible_cell(std::size_t index) override;
  /// The event the keys reached, as an index into the day's events.
  std::optional<std::size_t> key_event() const { return m_key_event; }

 private:
  /// The day's events, all-day ones first, each with its box in the last paint.
  std::vector<std::pair<vantrel_calendar::EventKey, std::string>> day_events();
  std::vector<std::optional<Rect>> day_event_boxes();
  void paint_key_focus(DisplayList& out);
  bool step_day(int days);
  bool m_focused = false;
  std::optional<std::size_t> m_key_event;
  std::optional<std::pair<Rect, LayoutContext>> m_painted;

  std::optional<vantrel_calendar::EventKey> event_under(float x, float y, const Rect& local,
                                                        const LayoutContext& ctx) override;
};

}  // namespace qim::vantrel_widgets::vantrel_calendar_day
