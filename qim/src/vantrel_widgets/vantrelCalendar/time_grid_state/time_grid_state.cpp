#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_state.h"

#include "vantrel_widgets/vantrelCalendar/nav_buttons/nav_buttons.h"

namespace qim::vantrel_widgets::vantrel_calendar {

TimeGridState::TimeGridState(std::uint64_t kind) : scroll_kind(kind) {
  set_texts(texts);
  grid.scroll_hours = 9.0f;
  grid.scroll_min = kScrollLowest;
  grid.scroll_max = kScrollHighest;
}

void TimeGridState::set_texts(const calendar_localization::CalendarTextSet& language_texts) {
  texts = language_texts;
  const bool week = scroll_kind == kWeekScrollKind;
  // Only the words follow the language: the arrows the page gave the
  // buttons, their style and their pressed state stay.
  set_text_if_changed(prev_button.label, week ? texts.previous_week : texts.previous_day);
  set_text_if_changed(next_button.label, week ? texts.next_week : texts.next_day);
}

const calendar_time::CalendarClock& TimeGridState::clock() const {
  static const calendar_time::CalendarClock system_clock;
  return grid.store ? grid.store->clock() : system_clock;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
