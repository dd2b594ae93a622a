#pragma once
// Box style records shared by the widgets: border sides, the border-and-corner
// decoration, shadows and the whole surface style, with their theme defaults.
// Lengths are logical pixels; colours RGBA floats.

#include <array>
#include <cstdint>
#include <optional>

#include "vantrel_theme/theme.h"

namespace qim::vantrel_widgets {

using vantrel_theme::Rgba;

struct BorderSide {
  std::int32_t kind = -1;  // -1 absent, 0 solid, 1 and 2 dashed
  float dash = 0.0f;
  float gap = 0.0f;
  Rgba colour{};
  float width = 0.0f;

  static BorderSide solid(Rgba colour, float width) { return BorderSide{0, 0.0f, 0.0f, colour, width}; }
};

struct WidgetDecoration {
  BorderSide top, right, bottom, left;
  std::array<float, 4> corner_radii{};

  /// Four equal solid sides with one radius on every corner.
  static WidgetDecoration uniform(Rgba colour, float width, float radius);
};

struct ShadowStyle {
  std::int32_t kind = -1;  // -1 none, 0 the decoration's radii, 1 one uniform radius
  float radius = 0.0f;
  std::array<float, 3> colour{};
  float opacity = 0.0f;
  float blur = 0.0f;
  float spread = 0.0f;
  std::array<float, 2> offset{};
  std::array<float, 4> side_weights{1.0f, 1.0f, 1.0f, 1.0f};
};

struct SurfaceStyle {
  std::optional<Rgba> fill;
  WidgetDecoration decoration;
  ShadowStyle shadow;
};

/// Exact equality; the dash and gap of solid sides are ignored, a NaN never equals.
bool decoration_eq(const WidgetDecoration& a, const WidgetDecoration& b);
/// The common side when all four are present and equal, else none.
std::optional<BorderSide> decoration_uniform_border(const WidgetDecoration& d);
/// The plain surface of the current theme.
SurfaceStyle surface_style_from_theme();

/// The style of a bordered, focusable field control.
struct FieldStyle {
  std::uint32_t reserved_a = 0, reserved_b = 0;
  WidgetDecoration border;
  WidgetDecoration focus_ring;
  Rgba fill{};
  Rgba hover_tint{};
  Rgba pressed_tint{};
  std::array<std::uint32_t, 4> text_colours{};  // text, secondary, emphasised, muted (packed)
  std::uint8_t kind = 2;
};
FieldStyle field_style_from_theme();

/// The ring a focused control without a field's border draws around itself
/// (a check box, a list row, a link): 2 px of the theme's field focus colour
/// on the theme's corners.
WidgetDecoration control_focus_ring();

}  // namespace qim::vantrel_widgets
