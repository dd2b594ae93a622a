/*
 * Checks the cell lookups against two hand-built tables, a two-week month grid and a single row of
 * tabs. Each case runs size, position and selection on one of them; lookups by key and the empty
 * table follow at the end.
 */
#include "vantrel_app/accessibility/cell_table.h"

#include <gtest/gtest.h>

namespace qim::vantrel_app::accessibility {
namespace {

// Takes row and column first so the tables below read as positions; cells are unselected unless
// told otherwise.
AccessibleCell cell(std::uint32_t row, std::uint32_t column, std::int64_t key, bool selected = false) {
  return {.row = row, .column = column, .selected = selected, .key = key};
}

// Two weeks of a month grid, the second week's Wednesday selected, and a
// strip of three tabs in one row.
TEST(CellTable, RowsColumnsAndCellsAreReadFromTheCellsPlaces) {
  std::vector<AccessibleCell> weeks;
  for (std::uint32_t r = 0; r < 2; ++r) {
    // Cells go in row by row, so the index is r * 7 + c and the key is 100 more. The selected cell
    // at row 1, column 2 therefore has index 9 and key 109.
    for (std::uint32_t c = 0; c < 7; ++c) weeks.push_back(cell(r, c, 100 + r * 7 + c, r == 1 && c == 2));
  }
  const std::vector<AccessibleCell> tabs{cell(0, 0, 0), cell(0, 1, 1, true), cell(0, 2, 2)};
  struct Case {
    const char* what;
    // A pointer lets several cases share one table without copying it.
    const std::vector<AccessibleCell>* cells;
    CellTableSize size;
    std::int32_t row, column;
    std::optional<std::size_t> at;
    std::vector<std::size_t> selected;
  };
  const Case cases[] = {
      {"the second week's Wednesday", &weeks, {2, 7}, 1, 2, 9, {9}},
      {"the first Monday", &weeks, {2, 7}, 0, 0, 0, {9}},
      {"past the last week", &weeks, {2, 7}, 2, 0, std::nullopt, {9}},
      {"past Sunday", &weeks, {2, 7}, 0, 7, std::nullopt, {9}},
      {"a negative row", &weeks, {2, 7}, -1, 3, std::nullopt, {9}},
      {"the last tab", &tabs, {1, 3}, 0, 2, 2, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto size = cell_table_size(*c.cells);
    EXPECT_EQ(size.rows, c.size.rows);
    EXPECT_EQ(size.columns, c.size.columns);
    EXPECT_EQ(cell_at(*c.cells, c.row, c.column), c.at);
    EXPECT_EQ(selected_cells(*c.cells), c.selected);
  }
  EXPECT_EQ(cell_with_key(weeks, 109), 9u);
  // 99 is one below the first key, so no cell has it.
  EXPECT_EQ(cell_with_key(weeks, 99), std::nullopt);
  EXPECT_EQ(cell_table_size({}).rows, 0);
}

}  // namespace
}  // namespace qim::vantrel_app::accessibility
