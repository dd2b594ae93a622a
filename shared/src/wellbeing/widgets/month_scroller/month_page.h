#pragma once
// One month of a habit as the month scroller shows it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qim::vantrel_widgets::wellbeing::month_scroller {

enum class MonthProgress : std::uint32_t { Empty = 0, Value = 1, NoBar = 2 };

struct MonthDay {
  std::optional<double> fraction;  // of a partial day (state 4)
  std::uint8_t state = 0;
  MonthProgress progress_kind = MonthProgress::NoBar;
  double progress_value = 0.0;
  std::string id;  // handed to the day callback, compared with the selected date
  bool tappable = false;
  std::uint8_t number = 1;
};

struct MonthPage {
  std::string title;
  std::vector<MonthDay> days;  // first of the month first; at most 31 are drawn
  std::uint64_t week_start_offset = 0;
};

}  // namespace qim::vantrel_widgets::wellbeing::month_scroller
