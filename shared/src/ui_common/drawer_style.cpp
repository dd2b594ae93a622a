/*
 * Derives a complete button style from a theme and compares two such styles part by part. Colours
 * and the corner radius come from the theme, while border widths and fill opacities are fixed
 * here. The small helpers compare the optional and nested parts for the final equality, which a
 * caller can use to tell whether a theme change altered the buttons.
 */
#include "ui_common/drawer_style.h"

#include <algorithm>

namespace qim_app_shared::ui_common {
namespace {

using qim::vantrel_theme::PackedColour;
using qim::vantrel_theme::Rgba;
using qim::vantrel_widgets::WidgetDecoration;
using qim::vantrel_widgets::vantrel_button::IconOutline;
using qim::vantrel_widgets::vantrel_button::StateOverride;

Rgba with_alpha(Rgba c, float a) {
  c[3] = a;
  return c;
}

// Packed colours keep alpha in the top byte, so the OR raises only that: 0x40112233 becomes
// 0xFF112233.
PackedColour opaque(PackedColour c) { return c | (PackedColour{0xFF} << 24); }

bool shadow_eq(const qim::vantrel_widgets::ShadowStyle& a, const qim::vantrel_widgets::ShadowStyle& b) {
  return a.kind == b.kind && a.radius == b.radius && a.colour == b.colour && a.opacity == b.opacity &&
         a.blur == b.blur && a.spread == b.spread && a.offset == b.offset && a.side_weights == b.side_weights;
}

// Presence is compared first: two absent overrides are equal, one absent is a difference, and past
// that test both can be dereferenced.
bool override_eq(const std::optional<StateOverride>& a, const std::optional<StateOverride>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || qim::vantrel_widgets::vantrel_button::picker_style_eq(*a, *b);
}

bool outline_eq(const std::optional<IconOutline>& a, const std::optional<IconOutline>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->for_dark_icons == b->for_dark_icons && a->for_light_icons == b->for_light_icons && a->width == b->width);
}

}  // namespace

ButtonStyle drawer_style_from_theme(const qim::vantrel_theme::Theme& t) {
  // A negative radius becomes 0. A NaN passes through, because std::max returns its first argument
  // when the comparison is false.
  const float r = std::max(t.corner_radius, 0.0f);
  ButtonStyle s;
  s.decoration = WidgetDecoration::uniform(with_alpha(t.control_border, 0.7f), 1.0f, r);
  s.toggled_decoration = WidgetDecoration::uniform(with_alpha(t.accent_secondary, 1.0f), 1.0f, r);
  // The focus ring's radius is 3 less than the button's and stops at 0: 8 gives 5, 2 gives 0.
  s.focus_decoration = WidgetDecoration::uniform(with_alpha(t.accent, 1.0f), 2.0f, std::max(r - 3.0f, 0.0f));
  s.shadow = {};
  s.fill = t.control_fill;
  s.toggled_fill = t.control_fill_active;
  // The fill gets stronger with each state: 0.3 at rest, 0.6 on hover, 1.0 when pressed.
  s.fill_alpha = 0.3f;
  s.hover_tint = {};
  s.pressed_tint = {};
  s.label_colour = t.text_colour;
  s.label_emphasis_colour = t.emphasis_text_colour;
  s.icon_colour = opaque(t.text_colour);
  s.icon_emphasis_colour = opaque(t.emphasis_text_colour);
  s.icon_outline = IconOutline{qim::vantrel_theme::pack_rgba(255, 255, 255, 220), qim::vantrel_theme::pack_rgba(0, 0, 0, 190),
                               1.25f};
  s.hover_style = StateOverride{.alpha = 0.6f,
                                .decoration = WidgetDecoration::uniform(with_alpha(t.control_border, 1.0f), 1.0f, r),
                                .icon_colour = opaque(t.text_colour)};
  // Pressed buttons borrow the toggled border, so toggled_decoration must be set before this line.
  s.pressed_style = StateOverride{.alpha = 1.0f, .decoration = s.toggled_decoration,
                                  .icon_colour = opaque(t.emphasis_text_colour)};
  return s;
}

ButtonStyle drawer_style_from_theme() { return drawer_style_from_theme(qim::vantrel_theme::theme()); }

bool drawer_style_eq(const ButtonStyle& a, const ButtonStyle& b) {
  using qim::vantrel_widgets::decoration_eq;
  // A member added to ButtonStyle must be added here too, or a change in it goes unnoticed.
  return override_eq(a.hover_style, b.hover_style) && override_eq(a.pressed_style, b.pressed_style) &&
         outline_eq(a.icon_outline, b.icon_outline) && a.font_size == b.font_size && a.line_height == b.line_height &&
         decoration_eq(a.decoration, b.decoration) && decoration_eq(a.toggled_decoration, b.toggled_decoration) &&
         decoration_eq(a.focus_decoration, b.focus_decoration) && shadow_eq(a.shadow, b.shadow) && a.fill == b.fill &&
         a.toggled_fill == b.toggled_fill && a.fill_alpha == b.fill_alpha && a.hover_tint == b.hover_tint &&
         a.pressed_tint == b.pressed_tint && a.label_colour == b.label_colour &&
         a.label_emphasis_colour == b.label_emphasis_colour && a.icon_colour == b.icon_colour &&
         a.icon_emphasis_colour == b.icon_emphasis_colour;
}

}  // namespace qim_app_shared::ui_common
