#include "pages/wellbeing/dialog_texts/date_label.h"

#include "base/ymd_date.h"
#include "languages/language_locale.h"
#include "vantrel_widgets/calendar_localization/locale_dates.h"

namespace qim_app_shared::pages::wellbeing {

std::string wellbeing_date_label(languages::Language language, std::string_view iso) {
  const auto day = qim::parse_ymd(iso);
  if (!day) return std::string(iso);
  qim::date_pattern::DateTimeParts parts;
  parts.date = *day;
  // The skeleton of the event editor's date fields, so a day reads alike everywhere.
  return qim::vantrel_widgets::calendar_localization::format_in_locale(languages::language_locale(language),
                                                                      "yMMMMEEEEd", parts);
}

}  // namespace qim_app_shared::pages::wellbeing
