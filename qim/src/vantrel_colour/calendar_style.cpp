/*
 * Picks a caller's style by the brightness of the theme's calendar background, or else fills a new
 * one from theme fields and fixed sizes.
 */
#include "vantrel_colour/calendar_style.h"

#include "vantrel_colour/contrast.h"

namespace qim::vantrel_colour {

CalendarStyle calendar_style_from_theme(const vantrel_theme::Theme& theme, const std::optional<CalendarStyle>& light,
                                        const std::optional<CalendarStyle>& dark) {
  const Rgb& bg = theme.calendar_background;
  // The other override never steps in: a white background has luminance 1 and picks `light`, and
  // if that is empty the theme style is built even when `dark` is set.
  const std::optional<CalendarStyle>& chosen = luminance({bg[0], bg[1], bg[2], 1.0f}) >= 0.5f ? light : dark;
  if (chosen) return *chosen;
  CalendarStyle style;
  style.background = bg;
  style.colours = theme.calendar_colours;
  style.decoration = theme.calendar_decoration;
  style.text = theme.calendar_text_override.value_or(vantrel_theme::unpack_rgba(theme.text_colour));
  style.text_packed = {theme.text_colour, theme.text_colour, theme.text_colour, theme.text_colour};
  style.secondary_text = theme.text_secondary_colour;
  style.metrics = {8.0f, 14.0f, 10.0f, 18.0f};
  style.factors = {1.0f, 0.3f};
  return style;
}

}  // namespace qim::vantrel_colour
