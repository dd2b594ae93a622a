/*
 * Writes a date, and unless date_only is set also a 24-hour time, as the label of an editor field,
 * with the day in the current frame's language.
 */
#include "pages/event_editor/date_field_label.h"

#include <chrono>
#include <cstdio>

#include "languages/language_locale.h"
#include "languages/ui_text.h"
#include "vantrel_widgets/calendar_localization/locale_dates.h"

namespace qim_app_shared::pages::event_editor {

std::string format_date_time_label(const core::horlane::rrule_text::LocalDateTime& t, bool date_only) {
  char buffer[64];
  std::string text;
  // A date that does not exist, such as 30 February 2026, skips the locale formatter and appears
  // as plain digits, "2026-02-30".
  if (core::horlane::rrule_text::is_valid_date(t)) {
    const auto language = languages::frame_language();
    qim::date_pattern::DateTimeParts parts;
    parts.date = std::chrono::year(t.year) / std::chrono::month(static_cast<unsigned>(t.month)) /
                 std::chrono::day(static_cast<unsigned>(t.day));
    text = qim::vantrel_widgets::calendar_localization::format_in_locale(languages::language_locale(language),
                                                                          "yMMMMEEEEd", parts);
  } else {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", t.year, t.month, t.day);
    text = buffer;
  }
  if (date_only) return text;
  // The two bytes are the UTF-8 middle dot; 9:05 is appended as "  ·  09:05".
  std::snprintf(buffer, sizeof buffer, "  \xC2\xB7  %02d:%02d", t.hour, t.minute);
  return text + buffer;
}

}  // namespace qim_app_shared::pages::event_editor
