#include "vantrel_widgets/vantrelDayOfWeekSelector/vantrel_day_of_week_selector.h"

#include <algorithm>
#include <utility>

namespace qim::vantrel_widgets::vantrel_day_of_week_selector {

DaySelectorStyle day_selector_style() {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  DaySelectorStyle s;
  s.border = BorderSide::solid(t.surface_border, 1.0f);
  s.fill = t.surface_fill;
  s.selected_fill = Rgba{t.control_fill_active[0], t.control_fill_active[1], t.control_fill_active[2], 1.0f};
  s.text_colour = t.text_colour;
  s.selected_text_colour = t.emphasis_text_colour;
  s.corner_radius = t.corner_radius;
  s.cell_height = std::max(t.row_height, 40.0f);
  s.text_size = t.body_text_size;
  return s;
}

VantrelDayOfWeekSelector::VantrelDayOfWeekSelector()
    : day_names{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
      short_names{"M", "T", "W", "T", "F", "S", "S"},
      style(day_selector_style()) {}

VantrelDayOfWeekSelector VantrelDayOfWeekSelector::with_selected_days(std::span<const std::int64_t> days) && {
  selected_days = 0;
  for (const std::int64_t d : days) {
    if (d < 1 || d > 7) continue;
    selected_days |= static_cast<std::uint8_t>(1u << (d - 1));
    if (selection == DaySelection::Single) break;
  }
  return std::move(*this);
}

}  // namespace qim::vantrel_widgets::vantrel_day_of_week_selector
