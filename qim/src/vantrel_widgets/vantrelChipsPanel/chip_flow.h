#pragma once
// Where chips of given widths go in a panel: wrapping rows (or columns),
// logical px from the content area's top-left, y growing downwards.

#include <optional>
#include <span>
#include <vector>

namespace qim::vantrel_widgets::vantrel_chips_panel {

struct ChipBox {
  float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
  bool contains(float x, float y) const { return x >= left && x <= left + width && y >= top && y <= top + height; }
};

struct ChipFlow {
  float content_width = 0.0f, content_height = 0.0f;
  float chip_height = 28.0f, gap = 6.0f;
  bool vertical = false, right_to_left = false;
};

/// One box per chip; chips outside the content area (by more than `slack`) are none.
std::vector<std::optional<ChipBox>> chip_flow(const ChipFlow& flow, std::span<const float> widths, float slack);
/// Rows the chips need at a content width.
std::size_t chip_rows(const ChipFlow& flow, std::span<const float> widths);

}  // namespace qim::vantrel_widgets::vantrel_chips_panel
