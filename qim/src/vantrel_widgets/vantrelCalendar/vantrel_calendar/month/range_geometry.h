#pragma once
// The outline around a set of selected day cells: closed clockwise loops of
// corner points (logical px, y up) inset into the selection, with the
// cumulative edge lengths the marching dots walk along.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "vantrel_controller/display_list/rect.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/range_artwork.h"

namespace qim::vantrel_widgets::vantrel_calendar {

/// A cell in logical px relative to the outline's anchor: centre and size.
struct CellBox {
  float x = 0, y = 0, width = 0, height = 0;
};

struct RangeOutlineLoop {
  std::vector<std::array<float, 2>> points;  // clockwise, from the top-left corner
  std::vector<float> cumulative;             // length at the end of each edge
  std::uint64_t dot_count = 0;               // even, at least 2
  float perimeter = 0;
};

/// What the outline painter keeps between paints.
struct RangeOutlineCache {
  std::vector<CellBox> cells;
  std::vector<RangeOutlineLoop> loops;
  std::array<float, 2> anchor{};  // logical px from the window centre
  std::optional<Rect> start_handle_anchor;  // the range start cell, when laid out
  std::optional<Rect> end_handle_anchor;
  RangeArtworkCache artwork;
};

/// What is left of each (low, high) piece after cutting out [gap_low, gap_high]
/// with a 0.02 tolerance; pieces shorter than 0.02 disappear.
std::vector<std::pair<float, float>> range_outline_segments_next(
    const std::vector<std::pair<float, float>>& pieces, float gap_low, float gap_high);

/// The inset loops around `cells` (see RangeOutlineLoop); loops with no length are left out.
std::vector<RangeOutlineLoop> build_range_outline_loops(const std::vector<CellBox>& cells);

/// True when the cached loops were built from cells within 0.02 of these.
bool range_outline_cells_match(const std::vector<CellBox>& cached, const std::vector<CellBox>& cells);

}  // namespace qim::vantrel_widgets::vantrel_calendar
