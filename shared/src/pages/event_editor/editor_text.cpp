#include "pages/event_editor/editor_text.h"

#include <map>
#include <utility>

#include "languages/translate.h"
#include "languages/translate_count.h"
#include "local_settings/settings_store.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {
namespace {

// English forms of editor texts that the built-in table does not carry yet.
const std::map<languages::TextId, std::string_view>& english_fallbacks() {
  static const std::map<languages::TextId, std::string_view> english{
      {texts::calendar_views::recurring_series_must_keep, "Recurring series must keep a repeat rule."},
      {texts::calendar_views::new_event, "New event"},
      {texts::calendar_views::end_date_time_must, "End date/time must be after start date/time."},
      {texts::calendar_views::event_identifier_is_missing, "Event identifier is missing."},
      {texts::calendar_views::special_day_date_is, "Special-day date is invalid."},
      {texts::calendar_views::selected_date_time_is, "Selected date/time is invalid."},
      {texts::calendar_views::selected_date_time_does, "Selected date/time does not exist in the working timezone."},
      {texts::event::horlane_is_not_ready, "Horlane is not ready yet."},
      {texts::event::calendars_are_still_loading, "Calendars are still loading."},
      {texts::event::you_need_to_create, "You need to create a calendar first, before you can add an event to it."},
      {texts::event::untitled_calendar, "Untitled calendar"},
      {texts::event::seconds, "Seconds"},
      {texts::event::hours, "Hours"},
      {texts::event::saving_event_and_reminders, "Saving event and reminders\xE2\x80\xA6"},
      {texts::event::the_signed_in_account, "The signed-in account changed. Close and reopen the event."},
      {texts::event::wait_for_reminders_to,
       "Wait for reminders to load, or close and reopen the event if loading failed."},
      {texts::event::calendar_permissions_changed_close,
       "Calendar permissions changed. Close and reopen the event before saving reminders."},
      {texts::event::reminders_were_not_saved, "Reminders were not saved: "},
      {texts::event::your_reminder_edits_are,
       ". Your reminder edits are retained. Any event details already saved remain saved. Retry Save, or reopen "
       "the event if Horlane reports a version conflict."},
      {texts::event::delete_this_recurring_series, "Delete this recurring series permanently? This cannot be undone."},
      {texts::event::special_days_use_timezone,
       "Special days use timezone-independent calendar dates. Special days are always all-day day "
       "markers."},
      {texts::event::this_series_uses_a,
       "This series uses a repeat rule that this editor preserves but cannot safely rewrite yet."},
      {texts::event::event_type, "Event type"},
      {texts::event::choose_event_for_a,
       "Choose Event for a normal calendar entry, or Special Day if the event must fall on a "
       "particular day regardless of the start/finish time and the timezone of the person viewing "
       "it, e.g. a birthday, or religious festival"},
      {texts::event::times_cannot_be_changed, "Times cannot be changed because this is an all-day event."},
      {texts::event::also_move_end_date, "Also move end date"},
      {texts::additional::the_event_was_saved,
       "The event was saved, but its repeat details could not be refreshed: {error}. Retry Save or reopen the "
       "event."},
      {texts::additional::delete_this_and_all, "Delete this and all following events?"},
      {texts::additional::delete_repeating_event, "Delete repeating event"},
      {texts::additional::this_event, "This event"},
      {texts::additional::this_and_following_events, "This and following events"},
      {texts::additional::all_events, "All events"},
      {texts::additional::times_apply_to_following_events,
       "These local times use {frame_time_zone}. Changes apply to this and following events."},
      {texts::additional::times_apply_to_whole_series,
       "These local times use {frame_time_zone}. Changes apply to the whole series."},
      {texts::additional::repeating_events_use_these, "Repeating events use these local times in {frame_time_zone}."},
  };
  return english;
}

}  // namespace

std::string editor_text(languages::TextId id) {
  return editor_text_in(local_settings::load_local_settings().language, id);
}

std::string editor_count_text(languages::TextId id, std::int64_t count) {
  return std::string(languages::translate_count(local_settings::load_local_settings().language, id, count));
}

std::string editor_text_in(languages::Language language, languages::TextId id) {
  const std::string_view text = languages::translate(language, id);
  if (text == languages::kMissingTranslation) {
    const auto& fallbacks = english_fallbacks();
    if (auto found = fallbacks.find(id); found != fallbacks.end()) return std::string(found->second);
  }
  return std::string(text);
}

std::string replace_all(std::string text, std::string_view placeholder, std::string_view value) {
  if (placeholder.empty()) return text;
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
  return text;
}

}  // namespace qim_app_shared::pages::event_editor
