/*
 * Builds border decorations and the widget styles derived from the current theme, and compares
 * decorations. Each style function takes one copy of the theme, so its colours and radii come from
 * the same record even if another is published meanwhile. Radii pass through non_negative before
 * they reach a decoration built from the theme.
 */
#include "vantrel_widgets/painting/decoration.h"

#include <algorithm>

namespace qim::vantrel_widgets {
namespace {

bool side_eq(const BorderSide& a, const BorderSide& b) {
  // Any negative kind means absent, and two absent sides are equal whatever their other fields
  // hold.
  if (a.kind < 0 || b.kind < 0) return a.kind < 0 && b.kind < 0;
  if (a.kind != b.kind || a.width != b.width || a.colour != b.colour) return false;
  // A solid side doesn't use dash and gap, so leftover values there don't count as a difference.
  return a.kind == 0 || (a.dash == b.dash && a.gap == b.gap);
}

// Adding 0 turns a negative zero into a positive one.
float non_negative(float v) { return std::max(v, 0.0f) + 0.0f; }

}  // namespace

WidgetDecoration WidgetDecoration::uniform(Rgba colour, float width, float radius) {
  const BorderSide s = BorderSide::solid(colour, width);
  return WidgetDecoration{s, s, s, s, {radius, radius, radius, radius}};
}

bool decoration_eq(const WidgetDecoration& a, const WidgetDecoration& b) {
  return side_eq(a.top, b.top) && side_eq(a.right, b.right) && side_eq(a.bottom, b.bottom) &&
         side_eq(a.left, b.left) && a.corner_radii == b.corner_radii;
}

std::optional<BorderSide> decoration_uniform_border(const WidgetDecoration& d) {
  // Stricter than side_eq: absent sides don't match, and dash and gap count for solid sides too.
  // Two solid sides with gaps 0 and 2 are equal to decoration_eq but have no common border here.
  const auto same = [](const BorderSide& a, const BorderSide& b) {
    return a.kind >= 0 && a.kind == b.kind && a.dash == b.dash && a.gap == b.gap && a.colour == b.colour &&
           a.width == b.width;
  };
  if (same(d.top, d.right) && same(d.top, d.bottom) && same(d.top, d.left)) return d.top;
  return std::nullopt;
}

SurfaceStyle surface_style_from_theme() {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  // The shadow keeps its default kind of -1, so the plain surface has none.
  SurfaceStyle s;
  s.fill = t.surface_fill;
  s.decoration = WidgetDecoration::uniform(t.surface_border, 1.0f, non_negative(t.surface_radius));
  return s;
}

FieldStyle field_style_from_theme() {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  const float radius = non_negative(t.input_corner_radius);
  FieldStyle f;
  f.border = WidgetDecoration::uniform(t.field_border, 1.0f, radius);
  // The ring's corners are 3 px tighter than the border's: a radius of 8 gives 5, while a radius
  // of 2 would give -1 and is held at 0.
  f.focus_ring = WidgetDecoration::uniform(t.field_focus, 2.0f, non_negative(radius - 3.0f));
  f.fill = t.field_fill;
  f.hover_tint = t.field_hover_tint;
  f.pressed_tint = t.field_pressed_tint;
  // The order is text, secondary, emphasised, muted; the emphasised slot reuses the plain text
  // colour and the muted one takes the chevron colour.
  f.text_colours = {t.text_colour, t.text_secondary_colour, t.text_colour, t.chevron_colour};
  return f;
}

WidgetDecoration control_focus_ring() {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  // Uses the general corner radius with no 3 px reduction, since there is no field border for the
  // ring to fit.
  return WidgetDecoration::uniform(t.field_focus, 2.0f, non_negative(t.corner_radius));
}

}  // namespace qim::vantrel_widgets
