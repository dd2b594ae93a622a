/*
 * Joins four parts with a middle dot: when the reminder fires, then its delivery, audience and
 * importance. timing_text words the timing with translated plural forms, and label turns each
 * stored code into a translated name. Both look texts up in the current UI language, so the line
 * is built anew rather than stored.
 */
#include "pages/event_editor/event_reminders/reminder_summary.h"

#include <cstdio>

#include "languages/ui_text.h"
#include "languages/translate_count.h"
#include "languages/placeholders.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {
namespace {

// A set offset_ms decides the wording, and the special-day fields are then not read.
std::string timing_text(const ReminderDefinition& d) {
  if (d.offset_ms) {
    if (*d.offset_ms == 0) return languages::ui_text(texts::reminders::at_event_start);
    // Whole minutes stay minutes however many there are: 86,400,000 ms reads as 1440 minutes, not
    // one day.
    if (*d.offset_ms % 60'000 == 0) {
      const std::int64_t minutes = *d.offset_ms / 60'000;
      return languages::fill_named_placeholder(std::string(languages::translate_count(languages::frame_language(), texts::reminders::count_minutes_before, minutes)), "{count}",
                         std::to_string(minutes));
    }
    // The division drops the rest, so 1,500 ms reads as 1 second.
    const std::int64_t seconds = *d.offset_ms / 1'000;
    return languages::fill_named_placeholder(std::string(languages::translate_count(languages::frame_language(), texts::reminders::count_seconds_before, seconds)), "{count}",
                       std::to_string(seconds));
  }
  // Days before the event are stored as a negative offset, so -3 is shown as 3.
  const std::int64_t days = -static_cast<std::int64_t>(d.special_day_offset.value_or(0));
  const std::int32_t minute = d.special_day_minute.value_or(0);
  char time[32];
  // The minute counts from midnight: 1050 gives 17:30.
  std::snprintf(time, sizeof time, "%02d:%02d", minute / 60, minute % 60);
  return languages::fill_named_placeholder(
      languages::fill_named_placeholder(std::string(languages::translate_count(languages::frame_language(), texts::reminders::count_days_before_at, days)), "{count}", std::to_string(days)),
      "{time}", time);
}

// A value matching neither code is shown as stored, so an audience of "team" reads "team".
std::string label(const std::string& value, const char* a, languages::TextId a_text, const char* b,
                  languages::TextId b_text) {
  if (value == a) return languages::ui_text(a_text);
  if (value == b) return languages::ui_text(b_text);
  return value;
}

}  // namespace

std::string reminder_summary_text(const ReminderDefinition& d) {
  const std::string dot = " \xC2\xB7 ";
  return timing_text(d) + dot +
         label(d.delivery, "notification", texts::event::notification, "email", texts::event::email) + dot +
         label(d.audience, "personal", texts::event::personal, "group", texts::event::calendar_group) + dot +
         label(d.importance, "normal", texts::event::normal, "urgent", texts::event::urgent);
}

}  // namespace qim_app_shared::pages::event_editor
