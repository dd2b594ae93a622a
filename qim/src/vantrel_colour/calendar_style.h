#pragma once
// The look of a calendar box taken from the theme's calendar block, unless the
// caller brings its own style for the theme's brightness.

#include <array>
#include <optional>

#include "vantrel_theme/theme.h"

namespace qim::vantrel_colour {

using vantrel_theme::PackedColour;
using vantrel_theme::Rgb;
using vantrel_theme::Rgba;

struct CalendarStyle {
  Rgb background{};
  std::array<Rgb, 12> colours{};
  const void* decoration = nullptr;  // built-in description, never owned
  Rgba text{};
  std::array<PackedColour, 4> text_packed{};
  PackedColour secondary_text = 0;
  std::array<float, 4> metrics{};  // logical px
  std::array<float, 2> factors{};
  bool operator==(const CalendarStyle&) const = default;
};

/// A light `calendar_background` (luminance at least 0.5) picks `light`, a
/// dark one `dark`; without the picked override the style is built from the theme.
CalendarStyle calendar_style_from_theme(const vantrel_theme::Theme& theme, const std::optional<CalendarStyle>& light,
                                        const std::optional<CalendarStyle>& dark);

}  // namespace qim::vantrel_colour
