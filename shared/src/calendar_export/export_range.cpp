#include "calendar_export/export_range.h"

#include "languages/translate.h"

namespace qim_app_shared::calendar_export {

std::optional<std::string> check_export_range(const Date& start, const Date& end, languages::Language language) {
  using namespace std::chrono;
  if (end < start) return std::string(languages::translate(language, 17, 17));
  if (end.year() >= year{2100} || start.year() < year{2000}) return std::string(languages::translate(language, 17, 18));
  if ((sys_days{end} - sys_days{start}).count() >= 366) return std::string(languages::translate(language, 17, 19));
  return std::nullopt;
}

}  // namespace qim_app_shared::calendar_export
