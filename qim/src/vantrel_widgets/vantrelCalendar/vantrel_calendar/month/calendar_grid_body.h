#pragma once
// The scrolling grid of the month view: cell backgrounds drawn fresh each
// paint, and one retained list per week row (day numbers, month names, grid
// lines, event lanes) reused while a key of everything the row shows stays
// the same, so scrolling only moves rows.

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

/// Today in the store's display zone (UTC without a store).
Day grid_today(const MonthViewState& w);

}  // namespace qim::vantrel_widgets::vantrel_calendar
