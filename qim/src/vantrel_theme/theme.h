#pragma once
// The process-wide record of colours, text sizes, heights and corner radii from
// which every widget builds its look. Widgets never keep a reference to it: a
// constructor (or a render that needs a size) copies it with `theme()` and
// keeps what it derives. The application fills one record per palette and
// publishes it with `set_theme`.
//
// Colours: RGBA and RGB are floats 0..1 used unchanged; a packed colour is one
// word with red in the lowest byte. Metrics are logical pixels.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qim::vantrel_icon {
class IconSource;  // built-in icons live for the whole run; the theme only refers to them
}

namespace qim::vantrel_theme {

using Rgba = std::array<float, 4>;
using Rgb = std::array<float, 3>;
using PackedColour = std::uint32_t;

/// Packs bytes red, green, blue, alpha into a word with red lowest.
constexpr PackedColour pack_rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
  return PackedColour{r} | (PackedColour{g} << 8) | (PackedColour{b} << 16) | (PackedColour{a} << 24);
}
/// A packed colour as floats (each byte divided by 255).
Rgba unpack_rgba(PackedColour c);

/// A decorative vector graphic of the theme; prepared by prepare_theme_graphics.
struct ThemeGraphicSource {
  const vantrel_icon::IconSource* icon = nullptr;
  float width = 0.0f, height = 0.0f;  // logical px
  std::array<float, 4> placement{};
  std::uint64_t value = 0;
  std::uint8_t kind = 0;  // 2: no graphic
  std::array<std::uint8_t, 5> flags{};
  bool operator==(const ThemeGraphicSource&) const = default;
};

struct Theme {
  Rgba attention_colour{0.96f, 0.08f, 0.48f, 1.0f};
  Rgba background{1.0f, 1.0f, 1.0f, 1.0f};
  Rgba control_border{0.74f, 0.79f, 0.86f, 1.0f};
  Rgba accent_secondary{0.36f, 0.52f, 0.78f, 1.0f};
  Rgba accent{0.11f, 0.42f, 0.84f, 1.0f};
  Rgba control_hover_tint{0.11f, 0.42f, 0.84f, 0.08f};
  Rgba control_pressed_tint{0.11f, 0.42f, 0.84f, 0.28f};
  Rgba field_fill{0.99f, 0.995f, 1.0f, 1.0f};
  Rgba field_border{0.72f, 0.78f, 0.86f, 1.0f};
  Rgba field_focus{0.11f, 0.42f, 0.84f, 1.0f};
  Rgba field_hover_tint{0.11f, 0.42f, 0.84f, 0.06f};
  Rgba field_pressed_tint{0.11f, 0.42f, 0.84f, 0.18f};
  Rgba dialog_fill{0.992f, 0.996f, 1.0f, 1.0f};
  Rgba dialog_border{0.74f, 0.8f, 0.88f, 1.0f};
  Rgba dialog_shadow{0.0f, 0.0f, 0.0f, 0.0f};
  Rgba dialog_border_hover{0.36f, 0.52f, 0.78f, 1.0f};
  Rgba dialog_focus{0.11f, 0.42f, 0.84f, 1.0f};
  Rgba dialog_hover_tint{0.11f, 0.42f, 0.84f, 0.05f};
  Rgba dialog_pressed_tint{0.11f, 0.42f, 0.84f, 0.14f};
  Rgba danger_light{0.89f, 0.64f, 0.68f, 1.0f};
  Rgba danger{0.82f, 0.31f, 0.38f, 1.0f};
  Rgba danger_strong{0.82f, 0.31f, 0.38f, 1.0f};
  Rgba success{0.25f, 0.61f, 0.39f, 1.0f};
  Rgba muted_fill{0.89f, 0.91f, 0.94f, 1.0f};
  Rgba divider{0.78f, 0.83f, 0.9f, 1.0f};
  Rgba separator{0.74f, 0.79f, 0.86f, 1.0f};
  Rgba dialog_frame_fill{0.987f, 0.991f, 0.998f, 1.0f};
  Rgba dialog_frame_border{0.76f, 0.81f, 0.89f, 1.0f};
  Rgba surface_fill{0.965f, 0.973f, 0.986f, 1.0f};
  Rgba surface_border{0.76f, 0.81f, 0.89f, 1.0f};
  Rgba menu_fill{0.985f, 0.99f, 0.998f, 1.0f};
  Rgba menu_border{0.76f, 0.81f, 0.89f, 1.0f};
  std::vector<ThemeGraphicSource> graphics;
  std::vector<ThemeGraphicSource> graphics_alt;
  const void* calendar_decoration = nullptr;  // built-in decoration description, never owned
  PackedColour text_colour = pack_rgba(0x22, 0x2A, 0x36);
  PackedColour text_secondary_colour = pack_rgba(0x70, 0x7A, 0x85);
  float row_height = 44.0f;
  float body_text_size = 14.0f;
  float line_height = 20.0f;
  float corner_radius = 8.0f;
  float dialog_row_height = 44.0f;
  float dialog_text_size = 14.0f;
  float dialog_title_size = 20.0f;
  float dialog_corner_radius = 10.0f;
  float input_height = 40.0f;
  float input_text_size = 14.0f;
  float input_padding_x = 14.0f;
  float input_padding_y = 8.0f;
  float input_multiline_text_size = 14.0f;
  float input_corner_radius = 8.0f;
  Rgb control_fill{0.96f, 0.97f, 0.99f};
  Rgb control_fill_active{0.82f, 0.89f, 0.99f};
  PackedColour emphasis_text_colour = pack_rgba(0x19, 0x3A, 0x6E);
  /// Text and icons drawn on a fill of the accent colour (a primary action's face).
  PackedColour on_accent_text_colour = pack_rgba(0x22, 0x2A, 0x36);
  PackedColour dialog_text_colour = pack_rgba(0x22, 0x2A, 0x36);
  PackedColour dialog_secondary_text_colour = pack_rgba(0x70, 0x7A, 0x85);
  PackedColour chevron_colour = pack_rgba(0x52, 0x63, 0x7A);
  float dialog_spacing = 10.0f;
  Rgb dialog_header_fill{0.992f, 0.996f, 1.0f};
  Rgb dialog_selected_fill{0.85f, 0.91f, 0.99f};
  PackedColour dialog_selected_text_colour = pack_rgba(0x22, 0x2A, 0x36);
  PackedColour dialog_emphasis_text_colour = pack_rgba(0x19, 0x3A, 0x6E);
  Rgb danger_fill{0.996f, 0.947f, 0.949f};
  Rgb danger_fill_active{0.985f, 0.865f, 0.878f};
  PackedColour danger_text_colour = pack_rgba(0x7C, 0x1C, 0x29);
  PackedColour danger_emphasis_text_colour = pack_rgba(0x7C, 0x1C, 0x29);
  Rgb calendar_background{0.99f, 0.99f, 1.0f};
  Rgb window_background{0.93f, 0.96f, 0.99f};
  Rgb calendar_alt_fill{0.97f, 0.98f, 1.0f};
  float dialog_frame_radius = 8.0f;
  float surface_radius = 8.0f;
  float menu_radius = 8.0f;
  Rgb highlight_fill{0.92f, 0.96f, 1.0f};
  std::array<Rgb, 12> calendar_colours{{{0.31f, 0.47f, 0.77f},
                                        {1.0f, 1.0f, 1.0f},
                                        {0.97f, 0.97f, 0.98f},
                                        {0.79f, 0.86f, 0.96f},
                                        {0.83f, 0.85f, 0.88f},
                                        {1.0f, 1.0f, 1.0f},
                                        {0.955f, 0.957f, 0.962f},
                                        {0.981f, 0.984f, 0.989f},
                                        {0.96f, 0.84f, 0.75f},
                                        {0.82f, 0.89f, 0.99f},
                                        {0.88f, 0.895f, 0.92f},
                                        {0.81f, 0.84f, 0.89f}}};
  std::optional<Rgba> calendar_text_override;  // linear light
  std::optional<Rgba> page_text_override;      // linear light

  /// Exact comparison: a NaN never equals, so a record holding one always counts as changed.
  bool operator==(const Theme&) const = default;
};

/// A copy of the current record; the default record until the first set_theme.
Theme theme();
/// Whether the current record is a dark palette.
bool theme_is_dark();
/// Publishes a record and its dark flag; widgets built or rendered afterwards see it.
void set_theme(Theme record, bool is_dark);

}  // namespace qim::vantrel_theme
