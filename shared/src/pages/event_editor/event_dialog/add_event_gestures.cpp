/*
 * Turns the finished gestures of two calendar views into requests for new events. Each call sets
 * range selection from the settings, resets the views not shown, and empties the stored range and
 * double tap of both, used or not. Only then are the page and the settings consulted, so a gesture
 * that was ignored does not come back on a later call.
 */
#include "pages/event_editor/event_dialog/add_event_gestures.h"

#include <algorithm>

#include <date/date.h>

namespace qim_app_shared::pages::event_editor {

namespace vcal = qim::vantrel_widgets::vantrel_calendar;

namespace {

using Range = std::pair<vcal::MaybeDay, vcal::MaybeDay>;

Range take_range(CalendarViewHandle& handle) {
  // The lock is held until the return, so reading the range and clearing it are one step and the
  // same range is not taken twice.
  auto locked = handle.lock();
  return std::exchange(locked->committed_range, Range{});
}

vcal::MaybeDay take_double_tap(CalendarViewHandle& handle) {
  auto locked = handle.lock();
  return std::exchange(locked->double_tapped_date, std::nullopt);
}

LocalDateTime local_day(vcal::Day day) {
  const date::year_month_day ymd(day);
  return {static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())), static_cast<int>(unsigned(ymd.day())),
          0, 0};
}

}  // namespace

std::vector<AddEventRequest> take_add_event_gestures(CalendarViewHandle& month, CalendarViewHandle& agenda,
                                                     GesturePage page, const GestureSettings& settings) {
  const bool ranges = settings.signed_in && settings.long_tap_create_event;
  month.set_selection_enabled(ranges);
  agenda.set_selection_enabled(ranges);
  Range used;
  switch (page) {
    case GesturePage::Month:
      agenda.reset();
      // Set again after the reset, so the hidden view ends with the current setting.
      agenda.set_selection_enabled(ranges);
      used = take_range(month);
      take_range(agenda);
      break;
    case GesturePage::Agenda:
      month.reset();
      month.set_selection_enabled(ranges);
      take_range(month);
      used = take_range(agenda);
      break;
    case GesturePage::Other:
      month.reset();
      month.set_selection_enabled(ranges);
      agenda.reset();
      agenda.set_selection_enabled(ranges);
      take_range(month);
      take_range(agenda);
      break;
  }
  std::vector<AddEventRequest> out;
  if (page != GesturePage::Other && ranges && used.first) {
    // A range may be dragged backwards, so the ends are sorted: 9 then 5 May gives 5 to 9 May.
    // Without a second day both ends are the same day, and `last` is still set, which makes a
    // one-day all-day event rather than a timed one.
    const vcal::Day other = used.second.value_or(*used.first);
    out.push_back({local_day(std::min(*used.first, other)), local_day(std::max(*used.first, other))});
  }
  // Both taps are taken before one is chosen, so the tap of the other page is dropped now.
  const vcal::MaybeDay month_tap = take_double_tap(month);
  const vcal::MaybeDay agenda_tap = take_double_tap(agenda);
  const vcal::MaybeDay tapped = page == GesturePage::Month ? month_tap : page == GesturePage::Agenda ? agenda_tap : std::nullopt;
  if (tapped && settings.double_tap_create_event && settings.signed_in) out.push_back({local_day(*tapped), std::nullopt});
  return out;
}

}  // namespace qim_app_shared::pages::event_editor
