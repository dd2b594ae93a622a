/*
 * Builds named palettes from a default theme with five of its fields replaced, so any other field
 * is the same in all of them. A test walks the list, sets each theme together with its dark flag
 * and draws over that theme's background.
 */
#pragma once
// The five palettes the application offers, reduced to the fields the demo
// column draws with (background, text, control and accent colours).

#include <string>
#include <vector>

#include "vantrel_theme/theme.h"

namespace qim::vantrel_widgets::testing {

struct DemoPalette {
  std::string name;
  // Passed to set_theme beside the theme; it is stated by hand and not derived from the colours.
  bool dark = false;
  vantrel_theme::Theme theme;
};

// Border and accent share a type, as do control fill and window background, so a swapped pair
// still compiles: keep to the order of the parameters.
inline DemoPalette demo_palette(std::string name, bool dark, vantrel_theme::Rgba control_border,
                                vantrel_theme::Rgba accent, vantrel_theme::PackedColour text,
                                vantrel_theme::Rgb control_fill, vantrel_theme::Rgb window_background) {
  DemoPalette p{std::move(name), dark, {}};
  p.theme.control_border = control_border;
  p.theme.accent = accent;
  p.theme.text_colour = text;
  p.theme.control_fill = control_fill;
  p.theme.window_background = window_background;
  return p;
}

inline std::vector<DemoPalette> demo_palettes() {
  using vantrel_theme::pack_rgba;
  // Text colours are packed from bytes, the others are floats from 0 to 1. The vector is built
  // anew on each call.
  return {
      demo_palette("Classic Light", false, {0.74f, 0.79f, 0.86f, 1}, {0.11f, 0.42f, 0.84f, 1}, pack_rgba(0x22, 0x2A, 0x36),
                   {0.96f, 0.97f, 0.99f}, {0.93f, 0.96f, 0.99f}),
      demo_palette("Classic Dark", true, {0.31f, 0.36f, 0.44f, 1}, {0.68f, 0.82f, 1, 1}, pack_rgba(0xE4, 0xEB, 0xF4),
                   {0.17f, 0.2f, 0.25f}, {0.11f, 0.14f, 0.18f}),
      demo_palette("Coastal Light", false, {0.58f, 0.76f, 0.74f, 1}, {0.12f, 0.45f, 0.48f, 1}, pack_rgba(0x22, 0x2A, 0x36),
                   {0.93f, 0.97f, 0.96f}, {0.87f, 0.94f, 0.92f}),
      demo_palette("Graphite Dark", true, {0.28f, 0.33f, 0.35f, 1}, {0.57f, 0.86f, 0.82f, 1}, pack_rgba(0xE4, 0xEB, 0xF4),
                   {0.15f, 0.18f, 0.2f}, {0.09f, 0.11f, 0.12f}),
      demo_palette("Dizor Iror", false, {0.82f, 0.61f, 0.72f, 1}, {0.58f, 0.16f, 0.38f, 1}, pack_rgba(0x4C, 0x24, 0x3A),
                   {1, 0.93f, 0.97f}, {0.99f, 0.86f, 0.93f}),
  };
}

}  // namespace qim::vantrel_widgets::testing
