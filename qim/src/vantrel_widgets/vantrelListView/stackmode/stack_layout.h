#pragma once
// Stack mode of a list: items flow into rows of equal columns whose count
// follows the width; listed items take a whole row. Lengths are logical px,
// y from the top of the content.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qim::vantrel_widgets::vantrel_list_view {

struct StackMode {
  std::vector<std::uint64_t> full_width_items;  // ascending
  float min_item_width = 0.0f, max_item_width = 0.0f, column_gap = 0.0f;
  bool operator==(const StackMode&) const = default;
};

struct StackColumns {
  std::uint64_t columns = 1;
  float item_width = 0.0f;
  float step = 0.0f;  // item width + gap
};

struct StackItemRect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

struct StackRow {
  std::uint64_t first = 0, last = 0;
  float y = 0.0f, height = 0.0f;
};

struct StackLayout {
  float width = 0.0f;
  std::vector<StackItemRect> items;
  std::vector<StackRow> rows;
  float total_height = 0.0f;
};

StackColumns stack_columns(const StackMode& mode, float width);
/// Packs items of the given heights; row_spacing separates rows.
StackLayout stack_pack(const StackMode& mode, float width, std::span<const float> heights, float row_spacing);
/// The last row whose top is at or above `offset`; none without rows.
std::optional<std::size_t> stack_row_at(const StackLayout& layout, float offset);

}  // namespace qim::vantrel_widgets::vantrel_list_view
