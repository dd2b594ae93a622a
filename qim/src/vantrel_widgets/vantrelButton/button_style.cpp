#include "vantrel_widgets/vantrelButton/button_style.h"

#include <algorithm>

#include "vantrel_icon/linear_colour.h"

namespace qim::vantrel_widgets::vantrel_button {
namespace {

ButtonStyle with_colours(const vantrel_theme::Theme& t, const Rgba& border, const Rgba& toggled, const Rgba& focus) {
  const float r = std::max(t.corner_radius, 0.0f);
  ButtonStyle s;
  s.decoration = WidgetDecoration::uniform(border, 1.0f, r);
  s.toggled_decoration = WidgetDecoration::uniform(toggled, 1.0f, r);
  s.focus_decoration = WidgetDecoration::uniform(focus, 2.0f, std::max(r - 3.0f, 0.0f));
  s.fill = t.control_fill;
  s.toggled_fill = t.control_fill_active;
  s.hover_tint = t.control_hover_tint;
  s.pressed_tint = t.control_pressed_tint;
  s.label_colour = s.icon_colour = t.text_colour;
  s.label_emphasis_colour = s.icon_emphasis_colour = t.emphasis_text_colour;
  return s;
}

}  // namespace

bool picker_style_eq(const StateOverride& a, const StateOverride& b) {
  if (a.decoration.has_value() != b.decoration.has_value()) return false;
  if (a.decoration && !decoration_eq(*a.decoration, *b.decoration)) return false;
  return a.colour == b.colour && a.alpha == b.alpha && a.label_colour == b.label_colour && a.icon_colour == b.icon_colour;
}

bool picker_metrics_eq(const std::array<float, 14>& a, const std::array<float, 14>& b) { return a == b; }

// The focus ring takes the label's colour: it reads wherever the label does,
// on the plain face, the toggled one and the accent, in every theme; the
// accent it once took was lost on a toggled face of nearly the same blue.
ButtonStyle ButtonStyle::bordered_from_theme() {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  return with_colours(t, t.control_border, t.accent_secondary, vantrel_icon::colour_unpack_linear(t.text_colour));
}

ButtonStyle ButtonStyle::danger_from_theme() {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  ButtonStyle s = with_colours(t, t.danger_light, t.danger, vantrel_icon::colour_unpack_linear(t.danger_text_colour));
  s.fill = t.danger_fill;
  s.toggled_fill = t.danger_fill_active;
  s.label_colour = s.icon_colour = t.danger_text_colour;
  s.label_emphasis_colour = s.icon_emphasis_colour = t.danger_emphasis_text_colour;
  return s;
}

}  // namespace qim::vantrel_widgets::vantrel_button
