#pragma once
// The two pages of the progress grid, drawn and hit-tested from plain data so
// that the activity card can show a week strip the same way.
//
// Calendar page: seven columns 8 px in from the sides, an optional weekday
// header, day i at position i + week start (mod 7) with rows 19 px apart.
// Compact page: every cell packed as the largest squares that fit.
// A day whose row would reach below the page's usable height (the widget less
// its marker band) is neither drawn nor hit.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "vantrel_controller/display_list/display_list.h"
#include "wellbeing/widgets/progress_grid/day_state.h"
#include "wellbeing/widgets/px_frame.h"

namespace qim::vantrel_widgets::wellbeing::progress_grid {

/// Height of the marker band at the bottom of a grid with a compact page (logical px).
inline constexpr float kMarkerBand = 18.0f;

struct GridContent {
  std::span<const DayCell> days;
  std::span<const DayProgress> progress;
  std::span<const std::string> weekday_labels;  // seven draw a header
  std::span<const DayCell> compact_cells;       // empty: no compact page
  std::uint64_t week_start_offset = 0;
  std::optional<std::uint64_t> calendar_selection, compact_selection;

  bool has_compact_page() const { return !compact_cells.empty(); }
  /// The height the pages may use: the widget less the marker band when there is one.
  float usable_height(const PxFrame& f) const { return f.height_px() - (has_compact_page() ? kMarkerBand : 0.0f); }
};

/// The square-cell grid of the compact page (px from the widget's top-left).
struct CompactFit {
  std::uint64_t columns = 1, rows = 1;
  float cell = 0.0f;
  float left = 0.0f, top = 0.0f;
};
CompactFit compact_grid_fit(float width_px, float height_px, std::uint64_t cells);

/// 19 px a row plus 26, plus the marker band with a compact page; rows count at most 28 days.
float progress_grid_preferred_height(std::size_t days, std::uint64_t week_start_offset, bool compact_page);

/// The day (calendar page) or cell (compact page) under a local point.
std::optional<std::uint64_t> progress_grid_day_at(const GridContent& g, bool compact_page, const PxFrame& f, float x,
                                                  float y);

void paint_calendar_page(DisplayList& out, const GridContent& g, const PxFrame& f, const WellbeingColours& colours);
void paint_compact_page(DisplayList& out, const GridContent& g, const PxFrame& f, const WellbeingColours& colours);

/// A day's state dot: a rounded square (radius 2 px for state 0, else 6 px) in its state colours.
void paint_state_dot(DisplayList& out, const Rect& dot, const LayoutContext& ctx, const DayCell& day,
                     const WellbeingColours& colours, bool selected);

}  // namespace qim::vantrel_widgets::wellbeing::progress_grid
