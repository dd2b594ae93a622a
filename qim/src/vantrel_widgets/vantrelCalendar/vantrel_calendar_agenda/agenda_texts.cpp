/*
 * Builds the agenda's strings: dates go through locale skeletons, so the language decides order
 * and punctuation, while event text depends on the zone's local dates.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_agenda/agenda_texts.h"

#include <limits>

#include "calendar_localization/locale_dates.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_items.h"

namespace qim::vantrel_widgets::vantrel_calendar_agenda {

namespace {

using namespace std::chrono;

std::string in_locale(const CalendarTextSet& texts, std::string_view skeleton, Day d) {
  date_pattern::DateTimeParts parts;
  parts.date = year_month_day{d};
  return calendar_localization::format_in_locale(texts.locale, skeleton, parts);
}

}  // namespace

// The skeletons differ by the year, which goes on the Sunday because a week may cross into a new
// year.
std::string week_title(const CalendarTextSet& texts, Day monday) {
  return in_locale(texts, "MMMd", monday) + " - " + in_locale(texts, "yMMMd", monday + days{6});
}

std::string day_label(const CalendarTextSet& texts, Day day) { return in_locale(texts, "MMMEd", day); }

std::string event_box_text(const day_source::DayItem& row, calendar_time::ZoneRef zone) {
  if (row.all_day || row.local_dates) return row.label;
  const std::int64_t end = calendar_time::shown_end_ms(row.start, row.end);
  const auto first = calendar_time::local_date_in_zone(zone, row.start);
  // The end is exclusive: an event from 22:00 to midnight has its last millisecond on the same day
  // and keeps its times.
  const auto last = calendar_time::local_date_in_zone(zone, end - 1);
  // Times that have no local date fall back to the plain title.
  if (!first || !last || sys_days{*last} > sys_days{*first}) return row.label;
  return vantrel_calendar::timed_event_label(row, zone);
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_agenda
