#pragma once
// A date selector under test: a clock that stands still in December 2026,
// the dates and ranges it reports, and taps on its days and header.

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "vantrel_widgets/vantrelCalSelect/cal_select_layout.h"
#include "vantrel_widgets/vantrelCalSelect/vantrel_cal_select.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/manual_clock.h"

namespace qim::vantrel_widgets::vantrel_cal_select::testing {

using namespace std::chrono;
using vantrel_calendar::testing::ManualClock;

inline constexpr LayoutContext kViewport{1000.0f, 1000.0f, 1.0f};
/// A selector `px` logical pixels square.
inline Rect widget(float px) { return Rect{0.0f, 0.0f, px * 0.002f, px * 0.002f}; }

struct Selector {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::vector<Date> picked;
  std::vector<std::pair<MaybeDate, MaybeDate>> ranges;
  std::optional<VantrelCalSelect> s;

  Selector(Date initial, std::optional<CalSelectMode> mode = std::nullopt, MaybeDate start = {}, MaybeDate end = {}) {
    clock->utc = calendar_time::UtcTime{sys_days{2026y / December / 15d} + 12h};
    std::optional<CalSelectConfig> config;
    if (mode) {
      config = CalSelectConfig{};
      config->mode = *mode;
      config->range_start = start;
      config->range_end = end;
      config->on_range_changed = [this](MaybeDate a, MaybeDate b) { ranges.emplace_back(a, b); };
    }
    s.emplace(
        static_cast<int>(initial.year()), static_cast<unsigned>(initial.month()), static_cast<unsigned>(initial.day()),
        [this](const Date& d) { picked.push_back(d); }, config, clock);
  }
  /// Taps day `d` of the shown month through the grid.
  bool tap_day(unsigned d, float px = 300.0f) {
    const CalSelectLayout l = cal_select_layout(widget(px), kViewport);
    const unsigned w = (weekday{sys_days{s->shown_month}}.c_encoding() + 6) % 7;
    const Rect cell = l.day_cell(static_cast<int>((w + d - 1) / 7), static_cast<int>((w + d - 1) % 7));
    return s->tap(cell.x, cell.y, widget(px), kViewport);
  }
  bool tap_header(int column, float px = 300.0f) {
    const Rect cell = cal_select_layout(widget(px), kViewport).header_cell(column);
    return s->tap(cell.x, cell.y, widget(px), kViewport);
  }
};

}  // namespace qim::vantrel_widgets::vantrel_cal_select::testing
