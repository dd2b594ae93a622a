/*
 * Formats a local date, optionally with its time, as the text of an editor field.
 */
#include "pages/event_editor/event_form/date_field_label.h"

#include <chrono>
#include <cstdio>

#include "languages/shown_dates.h"
#include "languages/ui_text.h"

namespace qim_app_shared::pages::event_editor {

std::string format_date_time_label(const core::horlane::rrule_text::LocalDateTime& t, bool date_only) {
  const auto language = languages::frame_language();
  std::string text;
  // An impossible date such as 30 February 2024 skips the localized formatter and appears as
  // 2024-02-30.
  if (core::horlane::rrule_text::is_valid_date(t)) {
    text = languages::format_shown_date(language, languages::kLongDateSkeleton,
                                        std::chrono::year(t.year) / std::chrono::month(static_cast<unsigned>(t.month)) /
                                            std::chrono::day(static_cast<unsigned>(t.day)));
  } else {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", t.year, t.month, t.day);
    text = buffer;
  }
  if (date_only) return text;
  // The time is passed as a duration since midnight, so 9:05 becomes 545 minutes.
  return text + "  \xC2\xB7  " + languages::format_shown_time(language, std::chrono::hours{t.hour} + std::chrono::minutes{t.minute});
}

}  // namespace qim_app_shared::pages::event_editor
