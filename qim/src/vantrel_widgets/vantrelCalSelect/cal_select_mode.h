#pragma once
// What a tap on a day of the date selector does, and the range configuration
// an event dialog hands it.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "calendar_time/local_dates.h"

namespace qim::vantrel_widgets::vantrel_cal_select {

using calendar_time::Date;
using MaybeDate = std::optional<Date>;

enum class CalSelectMode : std::uint8_t {
  single = 0,              // picks one date; no range
  range = 1,               // two taps make a range: start, then end
  range_start = 2,         // sets the start; pushes the end forward when the start passes it
  range_start_linked = 3,  // sets the start; the end follows from the predicate or the hint
  range_end = 4,           // sets the end; dates before the start are refused
};

struct CalSelectConfig {
  std::function<void(MaybeDate, MaybeDate)> on_range_changed;
  /// Asked in `range_start_linked`: true keeps the range to one day.
  std::function<bool()> single_day_predicate;
  MaybeDate range_start, range_end;
  std::array<float, 3> highlight_colour{};  // linear RGB
  CalSelectMode mode = CalSelectMode::single;
};

}  // namespace qim::vantrel_widgets::vantrel_cal_select
