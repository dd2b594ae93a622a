#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_agenda/agenda_texts.h"

#include <limits>

#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_items.h"

namespace qim::vantrel_widgets::vantrel_calendar_agenda {

namespace {

using namespace std::chrono;

std::string day_month(const CalendarTextSet& texts, Day d) {
  const year_month_day ymd{d};
  return std::to_string(static_cast<unsigned>(ymd.day())) + " " +
         std::string(texts.short_month_names[static_cast<unsigned>(ymd.month()) - 1]);
}

}  // namespace

std::string week_title(const CalendarTextSet& texts, Day monday) {
  const Day sunday = monday + days{6};
  return day_month(texts, monday) + " - " + day_month(texts, sunday) + " " +
         std::to_string(static_cast<int>(year_month_day{sunday}.year()));
}

std::string day_label(const CalendarTextSet& texts, Day day) {
  return std::string(texts.short_weekday_names[vantrel_calendar::weekday_from_monday(day)]) + " " +
         day_month(texts, day);
}

std::string event_box_text(const vantrel_calendar_db::DayEventRow& row, vantrel_calendar_db::ZoneRef zone) {
  if (row.all_day || row.local_dates) return row.label;
  const std::int64_t end = vantrel_calendar_db::shown_end_ms(row.start, row.end);
  const auto first = vantrel_calendar_db::local_date_in_zone(zone, row.start);
  const auto last = vantrel_calendar_db::local_date_in_zone(zone, end - 1);
  if (!first || !last || sys_days{*last} > sys_days{*first}) return row.label;
  return vantrel_calendar::timed_event_label(row, zone);
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_agenda
