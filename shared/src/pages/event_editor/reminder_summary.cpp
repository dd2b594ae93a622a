/*
 * Writes a reminder as one line of four parts, timing, delivery, audience and importance, joined
 * by middle dots.
 */
#include "pages/event_editor/reminder_summary.h"

#include <cstdio>

#include "pages/event_editor/editor_text.h"

namespace qim_app_shared::pages::event_editor {
namespace {

// An offset in milliseconds wins over the special-day fields. 600000 is a whole number of minutes
// and reads as 10 minutes; 90000 is not and reads as 90 seconds.
std::string timing_text(const ReminderDefinition& d) {
  if (d.offset_ms) {
    if (*d.offset_ms == 0) return editor_text(3, 9);
    if (*d.offset_ms % 60'000 == 0) {
      const std::int64_t minutes = *d.offset_ms / 60'000;
      return replace_all(editor_count_text(3, 10, minutes), "{count}", std::to_string(minutes));
    }
    const std::int64_t seconds = *d.offset_ms / 1'000;
    return replace_all(editor_count_text(3, 11, seconds), "{count}", std::to_string(seconds));
  }
  // The stored offset counts from the day itself, so -1 shows as 1 day. Minute 545 becomes
  // "09:05".
  const std::int64_t days = -static_cast<std::int64_t>(d.special_day_offset.value_or(0));
  const std::int32_t minute = d.special_day_minute.value_or(0);
  char time[32];
  std::snprintf(time, sizeof time, "%02d:%02d", minute / 60, minute % 60);
  return replace_all(replace_all(editor_count_text(3, 12, days), "{count}", std::to_string(days)), "{time}", time);
}

// A value that is neither a nor b is shown as it came.
std::string label(const std::string& value, const char* a, std::uint32_t a_id, const char* b, std::uint32_t b_id) {
  if (value == a) return editor_text(8, a_id);
  if (value == b) return editor_text(8, b_id);
  return value;
}

}  // namespace

std::string reminder_summary_text(const ReminderDefinition& d) {
  const std::string dot = " \xC2\xB7 ";
  return timing_text(d) + dot + label(d.delivery, "notification", 45, "email", 46) + dot +
         label(d.audience, "personal", 41, "group", 42) + dot + label(d.importance, "normal", 48, "urgent", 49);
}

}  // namespace qim_app_shared::pages::event_editor
