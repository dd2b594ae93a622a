#include "pages/event_editor/editor_text.h"

#include <map>
#include <utility>

#include "languages/translate.h"
#include "languages/translate_count.h"
#include "local_settings/settings_store.h"

namespace qim_app_shared::pages::event_editor {
namespace {

// English forms of editor texts that the built-in table does not carry yet.
const std::map<std::pair<std::uint32_t, std::uint32_t>, std::string_view>& english_fallbacks() {
  static const std::map<std::pair<std::uint32_t, std::uint32_t>, std::string_view> texts{
      {{4, 20}, "Recurring series must keep a repeat rule."},
      {{4, 19}, "New event"},
      {{4, 21}, "End date/time must be after start date/time."},
      {{4, 22}, "Event identifier is missing."},
      {{4, 25}, "Special-day date is invalid."},
      {{4, 26}, "Selected date/time is invalid."},
      {{4, 27}, "Selected date/time does not exist in the working timezone."},
      {{8, 6}, "Horlane is not ready yet."},
      {{8, 7}, "Calendars are still loading."},
      {{8, 8}, "You need to create a calendar first, before you can add an event to it."},
      {{8, 24}, "Untitled calendar"},
      {{8, 55}, "Seconds"},
      {{8, 57}, "Hours"},
      {{8, 79}, "Saving event and reminders\xE2\x80\xA6"},
      {{8, 120}, "The signed-in account changed. Close and reopen the event."},
      {{8, 121}, "Wait for reminders to load, or close and reopen the event if loading failed."},
      {{8, 122}, "Calendar permissions changed. Close and reopen the event before saving reminders."},
      {{8, 123}, "Reminders were not saved: "},
      {{8, 124},
       ". Your reminder edits are retained. Any event details already saved remain saved. Retry Save, or reopen "
       "the event if Horlane reports a version conflict."},
      {{8, 12}, "Delete this recurring series permanently? This cannot be undone."},
      {{8, 113},
       "Special days use timezone-independent calendar dates. Special days are always all-day day "
       "markers."},
      {{8, 127}, "This series uses a repeat rule that this editor preserves but cannot safely rewrite yet."},
      {{8, 130}, "Event type"},
      {{8, 131},
       "Choose Event for a normal calendar entry, or Special Day if the event must fall on a "
       "particular day regardless of the start/finish time and the timezone of the person viewing "
       "it, e.g. a birthday, or religious festival"},
      {{8, 132}, "Times cannot be changed because this is an all-day event."},
      {{8, 133}, "Also move end date"},
      {{20, 108},
       "The event was saved, but its repeat details could not be refreshed: {error}. Retry Save or reopen the "
       "event."},
      {{20, 44}, "Delete this and all following events?"},
      {{20, 51}, "Delete repeating event"},
      {{20, 53}, "This event"},
      {{20, 54}, "This and following events"},
      {{20, 55}, "All events"},
      {{20, 109}, "These local times use {frame_time_zone}. Changes apply to this and following events."},
      {{20, 110}, "These local times use {frame_time_zone}. Changes apply to the whole series."},
      {{20, 111}, "Repeating events use these local times in {frame_time_zone}."},
  };
  return texts;
}

}  // namespace

std::string editor_text(std::uint32_t section, std::uint32_t id) {
  return editor_text_in(local_settings::load_local_settings().language, section, id);
}

std::string editor_count_text(std::uint32_t section, std::uint32_t id, std::int64_t count) {
  return std::string(languages::translate_count(local_settings::load_local_settings().language, section, id, count));
}

std::string editor_text_in(languages::Language language, std::uint32_t section, std::uint32_t id) {
  const std::string_view text = languages::translate(language, section, id);
  if (text == languages::kMissingTranslation) {
    const auto& fallbacks = english_fallbacks();
    if (auto found = fallbacks.find({section, id}); found != fallbacks.end()) return std::string(found->second);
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
