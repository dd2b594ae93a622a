/*
 * Writes days with one shared skeleton; a range is two single-day labels joined.
 */
#include "pages/event_detail/date_labels.h"

#include "languages/shown_dates.h"

namespace qim_app_shared::pages::event_detail {

std::string format_day_label(const Date& date, const CalendarTextSet& texts) {
  // Only the date is filled in; the other parts keep their defaults.
  qim::date_pattern::DateTimeParts parts;
  parts.date = date;
  return languages::format_shown_in(texts.locale, languages::kDayDateSkeleton, parts);
}

// The days are written in the order given, so the caller puts the earlier one first.
std::string format_day_range_label(const Date& first, const Date& last, const CalendarTextSet& texts) {
  if (first == last) return format_day_label(first, texts);
  return format_day_label(first, texts) + " \u2013 " + format_day_label(last, texts);
}

}  // namespace qim_app_shared::pages::event_detail
