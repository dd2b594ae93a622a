#pragma once
// A month view over a small day source, with a hand-moved clock, in a 700 × 626 px
// window: the grid is 600 px high, so rows are 100 px.

#include <memory>

#include "vantrel_widgets/vantrelCalendar/time_grid/tests/test_day_source.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/geometry.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/mod.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/manual_clock.h"

namespace qim::vantrel_widgets::vantrel_calendar::testing {

inline Day day(int y, unsigned m, unsigned d) { return Day{std::chrono::year{y} / m / d}; }

struct MonthFixture {
  const LayoutContext viewport{700, 626, 1};
  const Rect local{0, 0, 2, 2};
  std::shared_ptr<ManualClock> clock = [] {
    auto c = std::make_shared<ManualClock>();
    c->utc = calendar_time::UtcTime{std::chrono::sys_days{day(2026, 3, 4)}.time_since_epoch() +
                                          std::chrono::hours{12}};
    return c;
  }();
  day_source::test::TestDaySource store{clock};
  std::unique_ptr<VantrelCalendar> view;

  explicit MonthFixture(bool zoom_on_tap = false) {
    store.set_calendars({day_source::test::calendar("c1")});
    VantrelCalendar::Options o = options();
    o.zoom_enabled = true;
    o.zoom_on_tap = zoom_on_tap;
    view = std::make_unique<VantrelCalendar>(std::move(o));
    view->state.view_handle.set_selection_enabled(true);
  }

  /// A view on the fixture's clock and store, 4 March 2026 selected.
  VantrelCalendar::Options options() const {
    VantrelCalendar::Options o;
    o.clock = clock;
    o.view_handle = CalendarViewHandle{clock};
    o.calendar = store.shared();
    o.selected_date = day(2026, 3, 4);
    return o;
  }

  float row_height() const { return 2.0f * 100.0f / 626.0f; }
  Rect grid() const { return header_and_grid(local, viewport).second; }
  DisplayList paint() {
    DisplayList out;
    view->render(out, local, viewport);
    return out;
  }
  /// The centre of `date`'s cell, when it is laid out.
  std::optional<std::pair<float, float>> cell_centre(Day date) {
    for (const auto& c : range_cell_rects(view->state, grid(), viewport))
      if (c.date == date) return std::pair{c.cx, c.cy};
    return std::nullopt;
  }
};

}  // namespace qim::vantrel_widgets::vantrel_calendar::testing
