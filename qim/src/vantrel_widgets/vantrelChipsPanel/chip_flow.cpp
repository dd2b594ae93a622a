/*
 * Places chips one after another in wrapping rows or columns and drops those that do not fit the
 * content area. chip_rows runs the same placement with unlimited height, so its row count follows
 * the same wrapping rule.
 */
#include "vantrel_widgets/vantrelChipsPanel/chip_flow.h"

#include <algorithm>
#include <limits>

namespace qim::vantrel_widgets::vantrel_chips_panel {

std::vector<std::optional<ChipBox>> chip_flow(const ChipFlow& f, std::span<const float> widths, float slack) {
  std::vector<std::optional<ChipBox>> out;
  out.reserve(widths.size());
  const float cw = std::max(f.content_width, 0.0f);
  float x = 0.0f, y = 0.0f, column_width = 0.0f;
  bool line_has_chip = false;
  for (float raw : widths) {
    // A chip wider than the content is narrowed to it, so it can still fit on a row of its own.
    const float w = std::min(raw, cw);
    ChipBox b{0.0f, 0.0f, w, f.chip_height};
    if (!f.vertical) {
      // The first chip never wraps. With width 100 and gap 6, chips of 40 and 50 end at 96; a 30
      // would start at 102 and moves to the next row, 34 px down.
      if (line_has_chip && x + w > cw) {
        x = 0.0f;
        y += f.chip_height + f.gap;
      }
      // Right to left mirrors the position: the 50 wide chip at x = 46 lands at 100 - 46 - 50 = 4.
      b.left = f.right_to_left ? cw - x - w : x;
      b.top = y;
      x += w + f.gap;
    } else {
      if (line_has_chip && y + f.chip_height > f.content_height) {
        // The next column starts past the widest chip of the finished one.
        x += column_width + f.gap;
        y = 0.0f;
        column_width = 0.0f;
      }
      b.left = f.right_to_left ? cw - x - w : x;
      b.top = y;
      y += f.chip_height + f.gap;
      column_width = std::max(column_width, w);
    }
    line_has_chip = true;
    // A dropped chip keeps its slot in the result and its space in the flow, so indices match the
    // widths and later chips do not move up.
    const bool inside = b.left >= -slack && b.top >= -slack && b.left + b.width <= cw + slack &&
                        b.top + b.height <= f.content_height + slack;
    out.push_back(inside ? std::optional<ChipBox>(b) : std::nullopt);
  }
  return out;
}

std::size_t chip_rows(const ChipFlow& f, std::span<const float> widths) {
  ChipFlow unbounded = f;
  unbounded.vertical = false;
  unbounded.content_height = std::numeric_limits<float>::infinity();
  const auto boxes = chip_flow(unbounded, widths, 0.0f);
  std::size_t rows = 0;
  // Starts below the first row's top of 0, so that row counts as new.
  float last_top = -1.0f;
  for (const auto& b : boxes)
    if (b && b->top != last_top) {
      ++rows;
      last_top = b->top;
    }
  return rows;
}

}  // namespace qim::vantrel_widgets::vantrel_chips_panel
