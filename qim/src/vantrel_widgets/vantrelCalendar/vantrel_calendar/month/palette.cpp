/*
 * Resolves the month view's colours in layers: a palette set picked by the theme's surface
 * brightness, else one built from the theme, then the widget's own overrides on a copy, so the
 * shared palette stays unchanged.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/palette.h"

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/theme_artwork.h"

namespace qim::vantrel_widgets::vantrel_calendar {

MonthColourSet month_colours_from_theme(const vantrel_theme::Theme& t) {
  const auto& m = t.calendar_colours;
  MonthColourSet s;
  const auto text = vantrel_theme::unpack_rgba(t.text_colour);
  s.range_outline = t.calendar_text_override.value_or(text);
  // Index 9 is skipped here because it goes to selected_day; the order must follow CellColours'
  // members.
  s.cells = {m[5], m[6], m[7], m[8], m[10], m[11]};
  s.range_artwork = range_artwork_from_theme(t);
  s.background = m[1];
  s.spare_a = m[2];
  s.header_background = m[3];
  s.spare_b = m[4];
  s.selected_day = m[9];
  s.day_number_text = s.month_name_text = s.spare_text = s.header_text = t.text_colour;
  s.spare_packed = {t.text_secondary_colour, t.text_colour};
  s.spare_rgb = {m[9], m[3], m[0]};
  s.spare_factor = 0.3f;
  return s;
}

// The result refers into `palette`, which must outlive it.
const std::optional<MonthColourSet>& month_palette_set(const MonthPalette& palette, const vantrel_theme::Theme& theme) {
  const auto& surface = theme.surface_fill;
  // The weights sum to 1 and green dominates: pure green gives 0.7152, so light, while pure blue
  // gives 0.0722, so dark.
  const bool light = 0.2126f * surface[0] + 0.7152f * surface[1] + 0.0722f * surface[2] >= 0.5f;
  return light ? palette.light : palette.dark;
}

MonthColourSet month_colours_for_theme(const MonthPalette& palette, const vantrel_theme::Theme& theme) {
  const auto& chosen = month_palette_set(palette, theme);
  return chosen ? *chosen : month_colours_from_theme(theme);
}

MonthColourSet month_colour_set(const MonthPalette& palette, const vantrel_theme::Theme& theme,
                                const std::optional<CellColours>& cells, const DayLabelSizing& sizing) {
  MonthColourSet s = month_colours_for_theme(palette, theme);
  // Replaces all the cell colours together, with no merging of single ones.
  if (cells) s.cells = *cells;
  s.day_label_sizing = sizing;
  return s;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
