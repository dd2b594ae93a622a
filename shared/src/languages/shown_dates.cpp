/*
 * Shapes a language, a day or a time of day into a locale and a DateTimeParts, then passes them
 * down to format_shown_in, the one place that calls the framework's formatter. Because the
 * language overloads take their locale from language_locale, its clock and digit keywords reach
 * every text they produce.
 */
#include "languages/shown_dates.h"

#include "calendar_localization/locale_dates.h"
#include "languages/language_locale.h"

namespace qim_app_shared::languages {

std::string format_shown_in(std::string_view locale, std::string_view skeleton,
                            const qim::date_pattern::DateTimeParts& parts) {
  return qim::calendar_localization::format_in_locale(locale, skeleton, parts);
}

std::string format_shown(Language language, std::string_view skeleton, const qim::date_pattern::DateTimeParts& parts) {
  return format_shown_in(language_locale(language), skeleton, parts);
}

std::string format_shown_date(Language language, std::string_view skeleton, const std::chrono::year_month_day& date) {
  qim::date_pattern::DateTimeParts parts;
  // The time of day is left at its default, so a skeleton that names hours would print that
  // default.
  parts.date = date;
  return format_shown(language, skeleton, parts);
}

std::string format_shown_time(Language language, std::chrono::seconds time_of_day) {
  qim::date_pattern::DateTimeParts parts;
  // Any real day: only the time is shown.
  parts.date = std::chrono::year{2000} / std::chrono::January / 1;
  parts.time_of_day = time_of_day;
  return format_shown(language, kTimeSkeleton, parts);
}

}  // namespace qim_app_shared::languages
