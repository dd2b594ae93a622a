#pragma once
// The seven-day picker of the habit dialogs: its state as built from the
// theme, the style it takes from the theme, and its selected days. Days are
// numbered 1 (Monday) to 7 (Sunday).

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "vantrel_widgets/painting/decoration.h"

namespace qim::vantrel_widgets::vantrel_day_of_week_selector {

enum class DaySelection : std::uint8_t { Single = 0, Multiple = 1 };

/// The selector's look, for restyling a selector.
struct DaySelectorStyle {
  BorderSide border;
  Rgba fill{}, selected_fill{};
  std::uint32_t text_colour = 0, selected_text_colour = 0;  // packed
  float corner_radius = 0.0f;                               // logical px
  float cell_height = 40.0f;                                // logical px
  float text_size = 14.0f;                                  // logical px
};

/// The style of a freshly built selector in the current theme.
DaySelectorStyle day_selector_style();

class VantrelDayOfWeekSelector {
 public:
  static constexpr std::string_view kTypeName =
      "qim::vantrel_widgets::vantrel_day_of_week_selector::VantrelDayOfWeekSelector";

  /// Monday to Sunday, several days selectable, nothing selected, in the current theme.
  VantrelDayOfWeekSelector();

  std::array<std::string, 7> day_names;
  std::array<std::string, 7> short_names;
  DaySelectorStyle style;
  DaySelection selection = DaySelection::Multiple;
  std::uint8_t selected_days = 0;  // bit d - 1 for day d

  /// Builder step: the selection cleared, then every day of `days` in 1..7
  /// (several allowed) or only the first such day (single); others ignored.
  VantrelDayOfWeekSelector with_selected_days(std::span<const std::int64_t> days) &&;
  bool is_selected(int day) const { return day >= 1 && day <= 7 && (selected_days >> (day - 1)) & 1u; }
};

}  // namespace qim::vantrel_widgets::vantrel_day_of_week_selector
