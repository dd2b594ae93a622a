#pragma once
// Where the colour picker's parts sit for a given size, recomputed from plain
// arithmetic on every render and pointer event. Logical px, origin at the
// picker's top-left corner, y downwards.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qim::vantrel_widgets::vantrel_colour_picker {

enum class ColourPickerMode : std::uint8_t { Palette = 0, AnyColour = 1 };

/// What a pointer position is over: 0 palette, 1 square, 2 hue, 3 saturation
/// and 4 value bars, 5 recent row.
enum class PickerRegion : std::uint8_t { Palette = 0, Square = 1, Hue = 2, Saturation = 3, Value = 4, Recent = 5 };

struct PickerBox {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  bool contains(float px, float py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
};

struct PickerShape {
  float width = 0.0f, height = 0.0f;
  ColourPickerMode mode = ColourPickerMode::Palette;
  bool show_toggle = false, self_sizing = false;
  std::uint32_t palette_count = 0, recent_count = 0;
};

struct ColourPickerLayout {
  std::optional<PickerBox> toggle;
  PickerBox preview, hex_text, component_text, main;
  std::array<PickerBox, 3> bars{};  // hue, saturation, value; any colour only
  std::optional<PickerBox> recent;
};

ColourPickerLayout colour_picker_layout(const PickerShape& shape);
/// Height of the recent colours laid out on the palette's grid in `row_width`.
float recent_block_height(std::uint32_t palette_count, std::uint32_t recent_count, float row_width);
/// The height a self-sizing picker wants at `width` (`shape.height` unused).
float colour_picker_height_for_width(const PickerShape& shape, float width);
/// The width a self-sizing picker prefers; at least 220.
float colour_picker_preferred_width(ColourPickerMode mode, std::uint32_t palette_count, std::uint32_t recent_count);
/// The palette's swatches (or with `recent`, the recent colours'), in colour order.
std::vector<PickerBox> colour_swatch_boxes(const PickerShape& shape, const ColourPickerLayout& layout, bool recent);
std::optional<PickerRegion> colour_picker_hit_region(const ColourPickerLayout& layout, ColourPickerMode mode, float x,
                                                     float y);

}  // namespace qim::vantrel_widgets::vantrel_colour_picker
