#pragma once
// Painting pieces the day and week views share: rectangles from edges, child
// lists placed at a rectangle, timed boxes with their fitted labels, and the
// current-time line with its icon and label.

#include <cstdint>
#include <optional>
#include <vector>

#include "vantrel_icon/icon_source.h"
#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/grid_rects.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_items.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_now.h"

namespace qim::vantrel_widgets::vantrel_calendar {

inline constexpr std::uint8_t kAlignStart = 0, kAlignEnd = 1, kAlignCentre = 2;
inline constexpr std::uint8_t kSingleLine = 2, kWrapped = 0;

/// Opaque colour packed to 8 bits a channel, red lowest.
std::uint32_t packed_colour(const std::array<float, 4>& colour);
/// Appends `content`, drawn in the same coordinates as `out`, as a child list placed at `rect`.
void push_child(DisplayList& out, DisplayList content, const Rect& rect, const LayoutContext& viewport,
                std::optional<std::uint64_t> part = {}, bool clip = false);
/// Appends one-pixel grid lines (window units, the list's coordinates) as
/// quads in a child list placed at `rect`, so they draw over the fills. A
/// quad lights whole pixels at any sub-pixel offset, where a one-pixel box
/// would spread over two rows at half strength and all but vanish.
void paint_grid_lines(DisplayList& out, const std::vector<Rect>& lines, const Rect& rect, const Rgba& colour,
                      const LayoutContext& viewport);
/// The widget's background, the header band and the navigation buttons.
void paint_time_grid_chrome(DisplayList& out, TimeGridState& state, const Rect& local, const Rect& header,
                            const MonthColourSet& style, const LayoutContext& viewport);
/// A timed box in the item's colour (rounded by `radius_px`) with its label fitted inside.
void paint_timed_box(DisplayList& layer, const TimedItem& item, const Rect& box, float radius_px,
                     const DayLabelSizing& metrics, const LayoutContext& viewport);
/// The current-time line, its icon (when given) and its label, as one child
/// list; `grid` is the colour the label stands on, `grid_text` the grid's
/// text colour, which the label takes where the current-time colour is too
/// faint to read on the grid.
void paint_now_marker(DisplayList& layer, const NowMarker& marker, const vantrel_icon::IconSource* icon,
                      const Rgb& grid, std::uint32_t grid_text, const LayoutContext& viewport);

}  // namespace qim::vantrel_widgets::vantrel_calendar
