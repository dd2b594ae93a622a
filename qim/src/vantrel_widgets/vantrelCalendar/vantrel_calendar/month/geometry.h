#pragma once
// The month view's layout arithmetic: the weekday header strip and the grid
// below it, the base row height, which week rows are laid out, each row's
// position and height (a focused week grows), the seven column edges of a row
// (a focused day widens), hit testing, the day cells of range selection and
// the visible range. Readers commit finished scroll, zoom and focus
// animations as they meet them.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "vantrel_controller/display_list/rect.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/view_state.h"

namespace qim::vantrel_widgets::vantrel_calendar {

inline constexpr float kNearZero = 1.1920929e-7f;
inline constexpr float kComplete = 0.9999999f;
inline constexpr float kHeaderPt = 26.0f;

using ColumnEdges = std::array<float, 8>;

/// Week row relative to the anchor week and column 0…6.
struct FocusPlacement {
  std::int64_t week = 0;
  int column = 0;
};
using FocusSpec = std::optional<FocusPlacement>;

struct DayCellRect {
  Day date{};
  float cx = 0, cy = 0, width = 0, height = 0;
};

/// Rows `first` … `last` (inclusive) laid out around the centre row.
struct LaidOutRows {
  std::int32_t first = 0, last = -1;
};

std::pair<Rect, Rect> header_and_grid(const Rect& rect, const LayoutContext& viewport);
float base_row_height(float grid_height, float height_px, float scale);
/// ceil(value), saturated to 32 bits, NaN as 0.
std::int32_t saturating_ceil(float value);
/// round half away from zero, saturated to 32 bits, NaN as 0.
std::int32_t saturating_round(float value);
LaidOutRows laid_out_rows(MonthViewState& w, float grid_height, float height_px, float scale);

float current_scroll_offset(MonthViewState& w);
float month_view_scroll_progress(MonthViewState& w);
float ease_zoom(float z);
float held_eased_zoom(const MonthViewState& w, float z);
/// The focus transition t (ends the focus animation when due).
float focus_transition(MonthViewState& w, float z);
float previous_focus_amount(MonthViewState& w);
float focus_amount(MonthViewState& w);

Rect week_row_rect(MonthViewState& w, std::int64_t row, const Rect& grid, float height_px, float scale, float zoom);
float week_row_offset(MonthViewState& w, std::int64_t row, const Rect& grid, float height_px, float scale, float zoom);
float week_row_height(MonthViewState& w, std::int64_t row, float grid_height, float height_px, float scale);

ColumnEdges uniform_column_edges(float x, float width);
ColumnEdges focused_column_edges(const MonthViewState& w, const FocusSpec& spec, float progress, Day week,
                                 float x, float width);
ColumnEdges snap_column_edges(ColumnEdges edges, float x, float width, float width_px);
/// The displayed (morphing between the previous and the current focus) edges of a week's row.
ColumnEdges blend_column_edges(MonthViewState& w, Day week, float x, float width);
ColumnEdges day_column_edges(MonthViewState& w, Day week, float x, float width, float width_px);

/// Moves `offset` across whole week rows (by their current heights) until it
/// lies within one row; returns the rows crossed (positive: later weeks).
std::int64_t carry_whole_weeks(MonthViewState& w, float& offset, float grid_height, float height_px, float scale);
/// A laid-out week row under a point.
struct RowHit {
  Rect row;
  Day week{};
  ColumnEdges edges{};
  std::int64_t index = 0;  // counted from the anchor week
};
/// The first laid-out row containing the point, with its week and column edges.
std::optional<RowHit> row_containing(MonthViewState& w, float x, float y, const Rect& grid,
                                     const LayoutContext& viewport);

MaybeDay hit_test_day(MonthViewState& w, float x, float y, const Rect& rect, const LayoutContext& viewport);
std::vector<DayCellRect> range_cell_rects(MonthViewState& w, const Rect& grid, const LayoutContext& viewport);
void update_visible_range(MonthViewState& w, float height_px, float scale, float grid_height);

/// Smoothstep progress of the month tint fade (1 when none runs).
float month_fill_progress(const MonthFill& fill, Instant now);
/// Ends a month tint fade that has run its course: the faded months' weights go.
void settle_month_fill(MonthFill& fill, Instant now);

}  // namespace qim::vantrel_widgets::vantrel_calendar
