#pragma once
// The state of a time grid (the day view and the week view): which date it
// shows, how far its hours are scrolled, its navigation buttons, texts and
// colours, and the small caches that keep repaints cheap.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "calendar_localization/calendar_text_set.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelCalendar/calendar_labels/calendar_labels.h"
#include "vantrel_widgets/vantrelCalendar/event_lanes/event_segment.h"
#include "vantrel_widgets/vantrelCalendar/time_grid/day_rows_cache.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/palette.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/view_handle.h"

namespace qim::vantrel_widgets::vantrel_calendar {

/// The scroll kind of the day view's hour layer (and of its scroll report).
inline constexpr std::uint64_t kDayScrollKind = 4;
/// The same for the week view.
inline constexpr std::uint64_t kWeekScrollKind = 5;

/// The offset's range in hours: offset 0 shows 0.35 hours before midnight at
/// the top, the upper bound puts midnight of the next day at the bottom.
inline constexpr float kScrollLowest = 0.0f;
inline constexpr float kScrollHighest = 16.35f;
/// How far the first visible hour lies above the offset.
inline constexpr float kScrollLead = 0.35f;
inline constexpr float kVisibleHours = 8.0f;

/// What a scroll did, kept until the controller takes it.
struct ScrollReport {
  bool moved = false;
  std::uint64_t source_kind = kDayScrollKind;
  std::array<float, 2> distance{};  // window units: 0, then the content's vertical shift
};

/// Font size and line height (logical px) of the grid's text styles.
struct TimeGridTextSizes {
  LabelSize large, small, small_alt, regular;
};

struct TimeGridTextSizeCache {
  std::mutex mutex;
  TimeGridTextSizes sizes;
  std::uint64_t key = 0;
  bool valid = false;
};

struct TimeGridState {
  explicit TimeGridState(std::uint64_t scroll_kind = kDayScrollKind);

  std::optional<ScrollReport> scroll_report;
  vantrel_button::VantrelButton prev_button, next_button;
  calendar_localization::CalendarTextSet texts = calendar_localization::kEnglishCalendarTexts;
  /// Takes the language's texts, relabelling the day or week buttons.
  void set_texts(const calendar_localization::CalendarTextSet& language_texts);
  std::shared_ptr<const MonthPalette> style = std::make_shared<const MonthPalette>();
  CalendarViewHandle view;
  /// The day source, the shown date, the scroll offset and bounds (hours), and the rows cache.
  TimeGridView grid;
  mutable std::optional<Instant> next_tick;  // refreshed by the const deadline query
  std::function<void(const EventSegmentKey&)> on_event;
  TimeGridTextSizeCache text_size_cache;
  float hour_height = 1.0f;  // window units, as measured by the last paint
  DayLabelSizing metrics;    // copied from the style when built
  std::uint64_t scroll_kind = kDayScrollKind;

  const Date& date() const { return grid.shown_day; }
  /// The source's clock, or the system clocks without a source.
  const calendar_time::CalendarClock& clock() const;
};

}  // namespace qim::vantrel_widgets::vantrel_calendar
