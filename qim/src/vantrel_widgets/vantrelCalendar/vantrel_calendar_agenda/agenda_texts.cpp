#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_agenda/agenda_texts.h"

#include <limits>

namespace qim::vantrel_widgets::vantrel_calendar_agenda {

namespace {

using namespace std::chrono;
constexpr std::int64_t kQuarterHourMs = 900'000;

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
  const std::int64_t end =
      row.end > row.start ? row.end
                          : (row.start > std::numeric_limits<std::int64_t>::max() - kQuarterHourMs
                                 ? std::numeric_limits<std::int64_t>::max()
                                 : row.start + kQuarterHourMs);
  const auto first = vantrel_calendar_db::local_date_in_zone(zone, row.start);
  const auto last = vantrel_calendar_db::local_date_in_zone(zone, end - 1);
  if (!first || !last) return row.label;
  if (sys_days{*last} > sys_days{*first}) return row.label;
  const auto from = vantrel_calendar_db::local_time_hhmm(zone, row.start);
  const auto to = vantrel_calendar_db::local_time_hhmm(zone, end);
  if (!from || !to) return row.label;
  std::string_view title = row.label;
  const std::string prefix = *from + " ";
  if (title.starts_with(prefix)) title.remove_prefix(prefix.size());
  return *from + "\u2013" + *to + " - " + std::string(title);
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_agenda
