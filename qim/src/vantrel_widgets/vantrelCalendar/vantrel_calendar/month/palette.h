#pragma once
// The colours of the month view: one set for light themes and one for dark
// themes, or, when a set is missing, one derived from the current theme.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/range_artwork.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/view_state.h"

namespace qim::vantrel_widgets::vantrel_calendar {

struct MonthColourSet {
  std::array<float, 4> range_outline{};
  CellColours cells{};
  std::shared_ptr<const RangeArtwork> range_artwork;
  Rgb background{};
  Rgb spare_a{};
  Rgb header_background{};
  Rgb spare_b{};
  Rgb selected_day{};
  std::uint32_t day_number_text = 0;
  std::uint32_t month_name_text = 0;
  std::uint32_t spare_text = 0;
  std::uint32_t header_text = 0;
  std::array<std::uint32_t, 2> spare_packed{};
  std::array<Rgb, 3> spare_rgb{};
  DayLabelSizing day_label_sizing;
  float spare_factor = 0.3f;
};

struct MonthPalette {
  std::optional<MonthColourSet> light;
  std::optional<MonthColourSet> dark;
};

/// A set built from the theme's month colours and text colours.
MonthColourSet month_colours_from_theme(const vantrel_theme::Theme& theme);
/// The palette's own set for the theme's brightness; none when it has none.
const std::optional<MonthColourSet>& month_palette_set(const MonthPalette& palette, const vantrel_theme::Theme& theme);
/// The palette's set for the theme's brightness, or one from the theme.
MonthColourSet month_colours_for_theme(const MonthPalette& palette, const vantrel_theme::Theme& theme);
/// The palette's set for the theme's brightness (or one from the theme), with
/// the widget's own label limits, and its own cell colours when it has them,
/// in place of the set's.
MonthColourSet month_colour_set(const MonthPalette& palette, const vantrel_theme::Theme& theme,
                                const std::optional<CellColours>& cells, const DayLabelSizing& sizing);

}  // namespace qim::vantrel_widgets::vantrel_calendar
