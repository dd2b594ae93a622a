#pragma once
// Where a list tile's texts, icon, swatch and chevron go, in logical px with
// the origin at the tile's top-left corner and y growing downwards.

#include <cstddef>
#include <optional>
#include <vector>

namespace qim::vantrel_widgets::vantrel_list_tile {

struct TileBox {
  float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
  float centre_y() const { return top + height * 0.5f; }
  float right() const { return left + width; }
};

struct TileLayoutInput {
  float width = 0.0f, height = 0.0f;
  float title_size = 14.0f, detail_size = 12.0f;
  std::size_t extra_lines = 0;
  std::optional<float> leading_gap;
  std::optional<float> value_width_fraction;
  float subtitle_measured_width = 0.0f;  // already rounded up by one quantum
  bool has_icon = false, has_swatch = false, chevron = false, stacked = false;
  bool has_title = true, has_subtitle = false;
};

struct TileLayout {
  std::optional<TileBox> chevron, icon, swatch, title, subtitle;
  std::vector<TileBox> extra_lines;
  bool subtitle_end_aligned = false;
};

TileLayout list_tile_layout(const TileLayoutInput& in);

}  // namespace qim::vantrel_widgets::vantrel_list_tile
