/*
 * Checks a date range and answers with the translated text of the first rule it breaks.
 */
#include "calendar_export/export_range.h"

#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::calendar_export {

std::optional<std::string> check_export_range(const Date& start, const Date& end, languages::Language language) {
  using namespace std::chrono;
  if (end < start) return std::string(languages::translate(language, texts::calendar_export::end_date_must_be));
  // The order is settled above, so one bound per date covers both.
  if (end.year() >= year{2100} || start.year() < year{2000})
    return std::string(languages::translate(language, texts::calendar_export::choose_dates_between_2000));
  // A difference of 365 is 366 days with both ends counted: 2024-01-01 to 2024-12-31 passes.
  if ((sys_days{end} - sys_days{start}).count() >= 366)
    return std::string(languages::translate(language, texts::calendar_export::export_up_to_366));
  return std::nullopt;
}

}  // namespace qim_app_shared::calendar_export
