#pragma once
// Everything the month view remembers between frames: the scroll position
// over an endless strip of week rows, the zoom and focus of a tapped day and
// their animations, the month tint fade, and the shared parts (view handle,
// day source, caches). Geometry, input and painting are free functions
// over this record.

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/celebration_mark.h"
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/calendar_day.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/view_handle.h"
#include "vantrel_widgets/vantrelCalendar/day_source/day_range_source.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_calendar {

using Rgb = std::array<float, 3>;

/// The month tint: which month is tinted and the weights of months still fading out.
struct MonthFill {
  std::optional<Instant> anim_start;
  std::shared_ptr<const std::vector<std::pair<Day, float>>> weights =
      std::make_shared<const std::vector<std::pair<Day, float>>>();
  MaybeDay month;
};

/// Day-label size limits (logical px).
struct DayLabelSizing {
  float font_min = 8, font_max = 14, line_min = 10, line_max = 18, text_scale = 1;
};

/// Weekday fill, plain background, weekend fill, today, grid line, header line.
using CellColours = std::array<Rgb, 6>;

struct ContentShiftReport {
  std::uint64_t tag = 1;
  float dx = 0, dy = 0;
};

struct MonthViewState {
  std::shared_ptr<const calendar_time::CalendarClock> clock =
      std::make_shared<calendar_time::CalendarClock>();
  CalendarViewHandle view_handle{clock};
  std::shared_ptr<const day_source::DayRangeSource> calendar;

  std::optional<ContentShiftReport> pending_content_shift;
  std::optional<Instant> scroll_anim_start;
  /// The owner's own cell colours; none takes them from the colour set of
  /// the theme painted in, so the cells follow a dark theme as its text does.
  std::optional<CellColours> cell_colours;
  MonthFill month_fill;
  bool month_fill_borrowed = false;
  std::optional<Instant> focus_anim_start;
  std::optional<Instant> zoom_anim_start;
  Day anchor_week{};
  float scroll_offset = 0, scroll_from = 0, scroll_to = 0;
  MaybeDay selected_date;
  /// The day a jump to today selected and the source's zone it was today in.
  /// The source starts without a zone (today is the UTC date) until the
  /// account's zone loads; a selection still on that day then follows today.
  MaybeDay today_selected;
  calendar_time::ZoneRef today_zone = nullptr;
  DayLabelSizing day_label_sizing;
  MaybeDay current_month;
  float zoom_from = 0, zoom_to = 0, zoom_hold = 0;
  MaybeDay previous_focus;
  float previous_focus_progress = 0, focus_blend = 0;
  MaybeDay focused_date;
  float body_height = 0;
  bool zoom_enabled = false;
  std::uint8_t first_weekday = 0;
  bool zoom_on_tap = false;
  CelebrationMark celebration;

  Instant now() const { return clock->monotonic_now(); }
};

}  // namespace qim::vantrel_widgets::vantrel_calendar
