#include "pages/wellbeing/dialog_texts/date_label.h"

#include "base/ymd_date.h"
#include "languages/shown_dates.h"

namespace qim_app_shared::pages::wellbeing {

std::string wellbeing_date_label(languages::Language language, std::string_view iso) {
  const auto day = qim::parse_ymd(iso);
  if (!day) return std::string(iso);
  // The event editor's long date, so a day reads alike everywhere.
  return languages::format_shown_date(language, languages::kLongDateSkeleton, *day);
}

}  // namespace qim_app_shared::pages::wellbeing
