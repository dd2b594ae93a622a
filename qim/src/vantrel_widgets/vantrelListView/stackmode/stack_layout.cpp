/*
 * Computes the geometry of stack mode without touching any widget. stack_pack() asks
 * stack_columns() for one column grid per width, then walks the heights in item order, opening a
 * row at column 0 and growing it to its tallest item. stack_row_at() searches the finished rows,
 * relying on their ascending y.
 */
#include "vantrel_widgets/vantrelListView/stackmode/stack_layout.h"

#include <algorithm>
#include <cmath>

namespace qim::vantrel_widgets::vantrel_list_view {

StackColumns stack_columns(const StackMode& mode, float width) {
  const float w = std::max(width, 0.0f), gap = mode.column_gap;
  const float c_min = std::floor((w + gap) / (mode.min_item_width + gap));
  const float c_max = std::ceil((w + gap) / (mode.max_item_width + gap));
  // NaN (a zero divisor) and negatives count as one column.
  const auto at_least_one = [](float c) { return c >= 1.0f ? static_cast<std::uint64_t>(std::min(c, 1e6f)) : 1u; };
  StackColumns out;
  // The smaller count wins, so items of 300 to 400 px with a gap of 8 in 500 px get min(ceil
  // 508/408, floor 508/308) = 1 column, held to 400 px.
  out.columns = std::min(at_least_one(c_max), at_least_one(c_min));
  const float n = static_cast<float>(out.columns);
  out.item_width = std::min(mode.max_item_width, std::max((w - (n - 1) * gap) / n, 0.0f));
  out.step = out.item_width + gap;
  return out;
}

StackLayout stack_pack(const StackMode& mode, float width, std::span<const float> heights, float row_spacing) {
  const StackColumns cols = stack_columns(mode, width);
  StackLayout out;
  out.width = width;
  out.items.reserve(heights.size());
  std::uint64_t column = 0;
  const auto start_row = [&](std::uint64_t item) {
    const float y = out.rows.empty() ? 0.0f : out.rows.back().y + out.rows.back().height + row_spacing;
    out.rows.push_back(StackRow{item, item, y, 0.0f});
  };
  for (std::uint64_t i = 0; i < heights.size(); ++i) {
    const float h = heights[i];
    if (std::binary_search(mode.full_width_items.begin(), mode.full_width_items.end(), i)) {
      start_row(i);
      out.items.push_back({0.0f, out.rows.back().y, std::max(width, 0.0f), h});
      // The next item must open a new row; any columns left free before a full-width item stay
      // empty.
      column = 0;
    } else {
      if (column == 0) start_row(i);
      out.items.push_back({static_cast<float>(column) * cols.step, out.rows.back().y, cols.item_width, h});
      column = (column + 1) % cols.columns;
    }
    StackRow& row = out.rows.back();
    row.last = i;
    row.height = std::max(row.height, h);
  }
  out.total_height = out.rows.empty() ? 0.0f : out.rows.back().y + out.rows.back().height;
  return out;
}

std::optional<std::size_t> stack_row_at(const StackLayout& layout, float offset) {
  if (layout.rows.empty()) return std::nullopt;
  const auto it = std::upper_bound(layout.rows.begin(), layout.rows.end(), offset,
                                   [](float o, const StackRow& r) { return o < r.y; });
  // An offset above the first row maps to row 0; one inside a gap maps to the row before the gap.
  return it == layout.rows.begin() ? 0 : static_cast<std::size_t>(it - layout.rows.begin() - 1);
}

}  // namespace qim::vantrel_widgets::vantrel_list_view
