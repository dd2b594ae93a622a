/*
 * Answers table questions about a flat list of cells by scanning it on each call. Results are
 * indices into the caller's span, so they hold only while that list keeps its order.
 */
#include "vantrel_app/accessibility/cell_table.h"

#include <algorithm>

namespace qim::vantrel_app::accessibility {

CellTableSize cell_table_size(std::span<const AccessibleCell> cells) {
  CellTableSize size;
  for (const AccessibleCell& cell : cells) {
    // Rows and columns count from zero: a cell at row 1, column 6 makes the table at least 2 by 7.
    // No cells leaves 0 by 0.
    size.rows = std::max(size.rows, std::int32_t(cell.row) + 1);
    size.columns = std::max(size.columns, std::int32_t(cell.column) + 1);
  }
  return size;
}

std::optional<std::size_t> cell_at(std::span<const AccessibleCell> cells, std::int32_t row, std::int32_t column) {
  // Must come before the casts below, which would turn -1 into 4294967295.
  if (row < 0 || column < 0) return std::nullopt;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].row == std::uint32_t(row) && cells[i].column == std::uint32_t(column)) return i;
  }
  return std::nullopt;
}

std::vector<std::size_t> selected_cells(std::span<const AccessibleCell> cells) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].selected) out.push_back(i);
  }
  return out;
}

std::optional<std::size_t> cell_with_key(std::span<const AccessibleCell> cells, std::int64_t key) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].key == key) return i;
  }
  return std::nullopt;
}

}  // namespace qim::vantrel_app::accessibility
