#pragma once
// The scrolling grid of the month view: per week row, one retained list of
// its day cells' fills and one of the rest (day numbers, month names, grid
// lines, event lanes), each reused while a key of everything it shows stays
// the same, so scrolling, a week carried over included, only moves rows.

#include <cstdint>
#include <memory>
#include <vector>

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/month_texts.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/palette.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/view_state.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/week_layout_cache.h"

namespace qim::vantrel_widgets::vantrel_calendar {

struct RetainedWeek {
  std::shared_ptr<const DisplayList> list;
  std::uint64_t identity = 0;
  std::int64_t week_id = 0;  // day number of the week start + 2^31
  std::uint64_t key = 0;
  /// The row's day cells' fills, kept apart from the rest of the row: they
  /// change with today, the selection and the month's tint, and all rows'
  /// fills lie under every row's content.
  std::shared_ptr<const DisplayList> fills;
  std::uint64_t fills_identity = 0;
  std::uint64_t fills_key = 0;
  float cx = 0, cy = 0;
};

struct RetainedWeekCache {
  std::vector<RetainedWeek> weeks;
  std::uint64_t rows_built = 0;
  std::uint64_t rows_reused = 0;
  std::uint64_t rows_discarded = 0;
};

/// What one paint of the grid reads besides the view state.
struct MonthGridInput {
  const MonthTexts* texts = nullptr;
  const MonthColourSet* colours = nullptr;
  WeekLayoutCache* week_layouts = nullptr;
  RetainedWeekCache* retained = nullptr;
  float fade_progress = 1;  // eased month tint fade
  float celebration_mark_size = 14;  // logical px
  int row_margin = 0;       // visible rows + 4
};

/// The grid's display list relative to the grid centre; `grid` is the grid
/// rectangle in widget coordinates.
DisplayList paint_month_grid_body(MonthViewState& w, const MonthGridInput& in, const Rect& grid,
                                  const LayoutContext& viewport);

/// Today in the source's display zone (UTC without a source).
Day grid_today(const MonthViewState& w);

}  // namespace qim::vantrel_widgets::vantrel_calendar
