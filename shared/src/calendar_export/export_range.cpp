#include "calendar_export/export_range.h"

#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::calendar_export {

std::optional<std::string> check_export_range(const Date& start, const Date& end, languages::Language language) {
  using namespace std::chrono;
  if (end < start) return std::string(languages::translate(language, texts::calendar_export::end_date_must_be));
  if (end.year() >= year{2100} || start.year() < year{2000})
    return std::string(languages::translate(language, texts::calendar_export::choose_dates_between_2000));
  if ((sys_days{end} - sys_days{start}).count() >= 366)
    return std::string(languages::translate(language, texts::calendar_export::export_up_to_366));
  return std::nullopt;
}

Date through_after_from(const Date& from, const Date& through, const Date& new_from) {
  using namespace std::chrono;
  if (through < from) return new_from;
  const Date month_end{year_month_day_last{through.year(), month_day_last{through.month()}}};
  const bool whole_months = from.day() == day{1} && through == month_end;
  if (whole_months && new_from.day() == day{1}) {
    const months span = year_month{through.year(), through.month()} - year_month{from.year(), from.month()};
    const year_month last = year_month{new_from.year(), new_from.month()} + span;
    return Date{year_month_day_last{last.year(), month_day_last{last.month()}}};
  }
  return Date{sys_days{new_from} + (sys_days{through} - sys_days{from})};
}

}  // namespace qim_app_shared::calendar_export
