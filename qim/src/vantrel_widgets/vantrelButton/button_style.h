#pragma once
// How a button looks at rest, toggled, hovered, pressed and focused; built
// from the theme once, when the button is.

#include <cstdint>
#include <optional>

#include "vantrel_widgets/painting/decoration.h"

namespace qim::vantrel_widgets::vantrel_button {

/// What the hover or pressed state changes; each field only when present.
struct StateOverride {
  std::optional<std::array<float, 3>> colour;
  std::optional<float> alpha;
  std::optional<WidgetDecoration> decoration;
  std::optional<std::uint32_t> label_colour;
  std::optional<std::uint32_t> icon_colour;
};

/// An outline drawn round icons: the first colour behind light icons, the second behind dark ones.
struct IconOutline {
  std::uint32_t for_dark_icons = 0, for_light_icons = 0;
  float width = 1.0f;  // logical px
};

/// Exact equality of two state overrides (decorations by decoration_eq; a NaN never equals).
bool picker_style_eq(const StateOverride& a, const StateOverride& b);
/// Exact equality of the date-time picker's fourteen metrics.
bool picker_metrics_eq(const std::array<float, 14>& a, const std::array<float, 14>& b);

struct ButtonStyle {
  std::optional<StateOverride> hover_style, pressed_style;
  std::optional<IconOutline> icon_outline;
  std::optional<float> font_size, line_height;  // logical px; else from the theme
  WidgetDecoration decoration, toggled_decoration, focus_decoration;
  vantrel_theme::Rgb fill{}, toggled_fill{};
  float fill_alpha = 1.0f;
  Rgba hover_tint{}, pressed_tint{};
  std::uint32_t label_colour = 0, label_emphasis_colour = 0, icon_colour = 0, icon_emphasis_colour = 0;
  ShadowStyle shadow;

  /// The framework's bordered button in the current theme.
  static ButtonStyle bordered_from_theme();
  /// The bordered button in the theme's destructive colours.
  static ButtonStyle danger_from_theme();
};

}  // namespace qim::vantrel_widgets::vantrel_button
