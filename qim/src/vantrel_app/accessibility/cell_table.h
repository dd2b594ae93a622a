#pragma once
// The table a widget's own cells make (a month's days): its size and where
// each cell sits, read from the cells' rows and columns, so a reader can move
// by row and column without the widget laying anything out again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vantrel_controller/widget/accessible.h"

namespace qim::vantrel_app::accessibility {

using vantrel_widgets::AccessibleCell;

struct CellTableSize {
  std::int32_t rows = 0, columns = 0;
};

/// The rows and columns the cells span: one past the largest of each.
CellTableSize cell_table_size(std::span<const AccessibleCell> cells);
/// The cell at a row and column; none outside the table or where no cell is.
std::optional<std::size_t> cell_at(std::span<const AccessibleCell> cells, std::int32_t row, std::int32_t column);
/// The selected cells, in order.
std::vector<std::size_t> selected_cells(std::span<const AccessibleCell> cells);
/// The cell whose key is `key`; none when no cell has it.
std::optional<std::size_t> cell_with_key(std::span<const AccessibleCell> cells, std::int64_t key);

}  // namespace qim::vantrel_app::accessibility
