#pragma once
// The time grid reads the calendar views' shared colour set under the names
// of the roles it gives them.

#include <array>
#include <cstdint>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/palette.h"

namespace qim::vantrel_widgets::vantrel_calendar::grid_style {

inline const Rgb& today_fill(const MonthColourSet& s) { return s.cells[3]; }
inline const Rgb& grid_line_colour(const MonthColourSet& s) { return s.cells[4]; }
inline Rgb& grid_line_colour(MonthColourSet& s) { return s.cells[4]; }
inline const Rgb& background_colour(const MonthColourSet& s) { return s.background; }
inline const Rgb& band_colour(const MonthColourSet& s) { return s.spare_a; }
inline const Rgb& header_colour(const MonthColourSet& s) { return s.header_background; }
/// The fourth text colour: titles.
inline std::uint32_t title_argb(const MonthColourSet& s) { return s.header_text; }
inline std::uint32_t secondary_text_argb(const MonthColourSet& s) { return s.spare_packed[0]; }
inline const Rgb& default_event_colour(const MonthColourSet& s) { return s.spare_rgb[2]; }
inline Rgb& default_event_colour(MonthColourSet& s) { return s.spare_rgb[2]; }

inline const Rgb& weekday_fill(const MonthColourSet& s) { return s.cells[0]; }
inline const Rgb& weekend_fill(const MonthColourSet& s) { return s.cells[2]; }
inline const Rgb& selection_colour(const MonthColourSet& s) { return s.selected_day; }
/// The four text colours: day numbers, month names, year numbers, titles.
inline std::uint32_t day_number_argb(const MonthColourSet& s) { return s.day_number_text; }
inline std::uint32_t year_number_argb(const MonthColourSet& s) { return s.spare_text; }
/// The opacity one event adds to a busy day's tint.
inline float fade(const MonthColourSet& s) { return s.spare_factor; }

inline std::array<float, 4> opaque(const Rgb& c) { return {c[0], c[1], c[2], 1.0f}; }

}  // namespace qim::vantrel_widgets::vantrel_calendar::grid_style
