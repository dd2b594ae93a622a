/*
 * Turns a picker's size, mode and colour counts into boxes, and a point back into the region under
 * it. The sizing functions work out what a self-sizing picker asks for, and colour_picker_layout
 * then places the parts with the same constants, so the two must change together.
 * colour_swatch_boxes fills the main or recent box of that layout with cells. Nothing is stored
 * between calls, so equal input gives equal boxes for drawing and hit testing.
 */
#include "vantrel_widgets/vantrelColourPicker/picker_layout.h"

#include <algorithm>
#include <cmath>

#include "vantrel_widgets/vantrelColourPicker/swatch_grid.h"

namespace qim::vantrel_widgets::vantrel_colour_picker {
namespace {

constexpr float kMainTop = 88.0f;

// Gaps lie between rows only: 3 rows of 24 with a gap of 5 make 82.
float grid_height(const SwatchGrid& g) {
  const auto rows = static_cast<float>(g.rows);
  return rows * g.swatch + (rows - 1.0f) * g.gap;
}

struct AnyColourBars {
  float bar, gap, extent;  // bar width, gap, and the room left for the square
};
// Takes a bar and a gap three times from the row: w = 328 gives 24 and 12, leaving 328 - 108 =
// 220. Bar and gap narrow at different widths, so w = 250 pairs a bar of 24 with a gap of 8.
AnyColourBars any_colour_bars(float w) {
  const float bar = w < 240.0f ? 18.0f : 24.0f, gap = w < 260.0f ? 8.0f : 12.0f;
  return {bar, gap, std::max(w - 3.0f * (bar + gap), 1.0f)};
}

/// A row of `columns` swatches 24 wide plus the side padding; the gap narrows
/// for a set of more than 40 colours.
float swatch_row_width(std::uint32_t columns, std::uint32_t set_size) {
  const auto c = static_cast<float>(columns);
  return c * 24.0f + (c - 1.0f) * (set_size > 40 ? 4.0f : 5.0f) + 32.0f;
}

}  // namespace

float colour_picker_height_for_width(const PickerShape& s, float width) {
  // The same padding and floor as in colour_picker_layout; if they differed, the grid or square
  // would not fit the height asked for here.
  const float w = std::max(width - 32.0f, 72.0f);
  float main = 72.0f;
  if (s.mode == ColourPickerMode::AnyColour) {
    main = any_colour_bars(w).extent;
  } else if (const SwatchGrid grid = colour_picker_metrics(s.palette_count, w); grid.found) {
    main = grid_height(grid);
  }
  const float recent = s.recent_count > 0 ? 16.0f + recent_block_height(s.palette_count, s.recent_count, w) : 0.0f;
  // Header, main part, recent part and a bottom margin of 12: the editor at width 360 without
  // recent colours wants 88 + 220 + 12 = 320, at which the layout gives a square of exactly 220.
  return std::max(kMainTop + main + recent + 12.0f, 1.0f);
}

float colour_picker_preferred_width(ColourPickerMode mode, std::uint32_t n, std::uint32_t recent) {
  if (mode == ColourPickerMode::AnyColour) return 360.0f;
  const auto most = static_cast<long>(std::min<std::uint32_t>(std::max<std::uint32_t>(n, 1), 12));
  // Aims at a square grid of 7 to 12 columns, but no more columns than colours: 100 colours give
  // 10, 20 give 7, 4 give 4 and 200 give 12.
  const long columns = std::min(std::max(std::lround(std::sqrt(static_cast<double>(n))), 7L), most);
  float width = std::max(swatch_row_width(static_cast<std::uint32_t>(columns), n), 252.0f);
  // Room for the recent colours in a single row: 10 of them need 240 + 45 + 32 = 317.
  if (recent > 0) width = std::max(width, swatch_row_width(recent, recent));
  return std::max(width, 220.0f);
}

float recent_block_height(std::uint32_t palette_count, std::uint32_t recent_count, float row_width) {
  const SwatchGrid grid = colour_picker_metrics(palette_count, row_width);
  if (!grid.found || recent_count == 0) return 0.0f;
  // The recent colours keep the palette's swatch size and at most its columns; 10 colours on 7
  // columns round up to 2 rows.
  const std::uint32_t columns = std::max(std::min(recent_count, grid.columns), 1u);
  SwatchGrid block = grid;
  block.rows = (recent_count + columns - 1) / columns;
  return grid_height(block);
}

ColourPickerLayout colour_picker_layout(const PickerShape& s) {
  ColourPickerLayout l;
  const float W = s.width, H = s.height, w = std::max(W - 32.0f, 72.0f);
  const bool has_recent = s.recent_count > 0;
  if (s.show_toggle) l.toggle = PickerBox{std::max(W - 52.0f, 16.0f), 16, 36, 36};
  // The text starts at 76, so it ends 8 before the toggle at W - 52, or 16 before the right edge
  // when there is no toggle.
  const float text_width = s.show_toggle ? std::max(W - 136.0f, 0.0f) : std::max(W - 92.0f, 64.0f);
  l.preview = {16, 16, 48, 48};
  l.hex_text = {76, 17, text_width, 22};
  l.component_text = {76, 40, text_width, 18};

  const float block = has_recent ? recent_block_height(s.palette_count, s.recent_count, w) : 0.0f;
  if (s.mode == ColourPickerMode::AnyColour) {
    const auto [bar, gap, extent] = any_colour_bars(w);
    const float reserved = has_recent ? 16.0f + block : 0.0f;
    // The square is bound by the width beside the bars and by the height left under the header. At
    // 360 × 300 without recent colours these are 220 and 200, so the side is 200.
    const float side = std::max(std::min(extent, std::max(H - kMainTop - reserved - 12.0f, 1.0f)), 1.0f);
    // Half the unused width goes to the left, which centres square and bars together: a side of
    // 200 out of 220 starts at 26 and the last bar ends at 334 of 360.
    l.main = {16.0f + (extent - side) / 2.0f, kMainTop, side, side};
    float x = l.main.x + side + gap;
    for (PickerBox& b : l.bars) {
      b = {x, kMainTop, bar, side};
      x += bar + gap;
    }
    if (has_recent) l.recent = PickerBox{16, kMainTop + side + 16.0f, w, block};
    return l;
  }
  // 100 is the header's 88 plus the margin of 12; 64 is a gap of 16 plus the fixed recent row of
  // 48. At H = 400 with recent colours the main box spans 88 to 324 and the row 340 to 388.
  const float fitted = std::max(H - 100.0f - (has_recent ? 64.0f : 0.0f), 72.0f);
  if (!s.self_sizing) {
    l.main = {16, kMainTop, w, fitted};
    if (has_recent) l.recent = PickerBox{16, H - 60.0f, w, 48};
    return l;
  }
  const SwatchGrid grid = colour_picker_metrics(s.palette_count, w);
  const float main_height = grid.found ? grid_height(grid) : fitted;
  l.main = {16, kMainTop, w, main_height};
  if (has_recent) l.recent = PickerBox{16, kMainTop + main_height + 16.0f, w, block};
  return l;
}

std::vector<PickerBox> colour_swatch_boxes(const PickerShape& s, const ColourPickerLayout& l, bool recent) {
  std::vector<PickerBox> boxes;
  const bool fitted = s.mode == ColourPickerMode::Palette && !s.self_sizing;
  const SwatchGrid grid = fitted ? colour_swatch_grid_fit(s.palette_count, l.main.width, l.main.height)
                                 : colour_picker_metrics(s.palette_count, l.main.width);
  // Without a palette grid the recent colours get no boxes either, as their cell size comes from
  // it.
  if (!grid.found) return boxes;
  const std::uint32_t count = recent ? s.recent_count : s.palette_count;
  if (recent && !l.recent) return boxes;
  const std::uint32_t columns = recent ? std::max(std::min(count, grid.columns), 1u) : grid.columns;
  const std::uint32_t rows = (count + columns - 1) / columns;
  float cell = grid.swatch, x0 = l.main.x, y0 = l.main.y;
  if (recent) {
    x0 = l.recent->x;
    y0 = l.recent->y;
    if (fitted) {
      // The fixed 48-high row: smaller swatches when needed, resting on its bottom.
      const auto r = static_cast<float>(rows);
      // Two rows with a gap of 4 leave (48 - 4) / 2 = 22 per swatch, so a palette cell of 24
      // shrinks to 22.
      cell = std::min(cell, std::max((48.0f - (r - 1.0f) * grid.gap) / r, 1.0f));
      x0 = l.main.x;
      y0 = l.recent->y + l.recent->height - (r * cell + (r - 1.0f) * grid.gap);
    }
  }
  // Row by row, so box i belongs to colour i; paint_swatches pairs them by index.
  for (std::uint32_t i = 0; i < count; ++i) {
    boxes.push_back({x0 + static_cast<float>(i % columns) * (cell + grid.gap),
                     y0 + static_cast<float>(i / columns) * (cell + grid.gap), cell, cell});
  }
  return boxes;
}

std::optional<PickerRegion> colour_picker_hit_region(const ColourPickerLayout& l, ColourPickerMode mode, float x,
                                                     float y) {
  // Tests whole boxes, so the gaps between swatches count as palette too. The toggle and the texts
  // are not regions; the pointer handlers test those themselves.
  if (l.main.contains(x, y)) return mode == ColourPickerMode::Palette ? PickerRegion::Palette : PickerRegion::Square;
  if (mode == ColourPickerMode::AnyColour) {
    // Must keep the order of l.bars, since the index links the two.
    constexpr PickerRegion kBars[] = {PickerRegion::Hue, PickerRegion::Saturation, PickerRegion::Value};
    for (std::size_t i = 0; i < l.bars.size(); ++i)
      if (l.bars[i].contains(x, y)) return kBars[i];
  }
  if (l.recent && l.recent->contains(x, y)) return PickerRegion::Recent;
  return std::nullopt;
}

}  // namespace qim::vantrel_widgets::vantrel_colour_picker
