/*
 * Saves the calendar settings page in two parts: six on/off preferences go to the local settings
 * store, and the calendar settings that differ from the loaded ones go to the service.
 * save_clicked checks the session and the inputs, then hands a self-contained input to
 * calendar_settings_save_task, which runs in the page's task slot. The preferences travel as a
 * plain array of bools, so the index order ties the cells, preferences_of and
 * apply_local_preferences together. The page's mutex is held only for short reads and writes of
 * its state.
 */
#include "pages/settings_calendar/calendar_settings_save.h"

#include "base/unicode_space.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/uuid.h"
#include "languages/ui_text.h"
#include "local_settings/settings_store.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::settings_calendar {

namespace vw = qim::vantrel_widgets;
namespace us = core::usersettings::client;
using local_settings::LocalSettings;

namespace {

// Positional: the order must match LocalPreference and the indexes in apply_local_preferences,
// because a swap of two bools still compiles.
LocalPreferenceValues preferences_of(const LocalSettings& s) {
  return {s.auto_manage_reminders, s.notification_sound,     s.notification_vibrate,
          s.alarm_style_reminders, s.double_tap_create_event, s.long_tap_create_event};
}

// Re-reads the stored settings under their lock and changes only the six
// preferences, so a language or theme change made meanwhile survives.
qim::Result<void> write_local_preferences(const LocalPreferenceValues& values) {
  return local_settings::update_local_settings([&](LocalSettings& s) { apply_local_preferences(s, values); });
}

}  // namespace

LocalPreferenceValues LocalPreferenceCells::values() const {
  LocalPreferenceValues out{};
  for (std::size_t i = 0; i < kLocalPreferenceCount; ++i) out[i] = *flags[i].value;
  return out;
}

void fill_local_preferences(LocalPreferenceCells& cells, const LocalSettings& settings) {
  // `filled` is a shared pointer, so copies of the cells share the flag and a later call cannot
  // overwrite what the user has toggled since.
  if (*cells.filled) return;
  const LocalPreferenceValues values = preferences_of(settings);
  for (std::size_t i = 0; i < kLocalPreferenceCount; ++i) vw::flag_binding_set(cells.flags[i], values[i]);
  *cells.filled = true;
}

// Index 1 is LocalPreference::NotificationSound, for example; a new preference needs the enum, the
// count, preferences_of and this function changed together.
void apply_local_preferences(LocalSettings& s, const LocalPreferenceValues& v) {
  s.auto_manage_reminders = v[0];
  s.notification_sound = v[1];
  s.notification_vibrate = v[2];
  s.alarm_style_reminders = v[3];
  s.double_tap_create_event = v[4];
  s.long_tap_create_event = v[5];
}

void save_clicked(CalendarSettingsPage& page, const LocalPreferenceCells& preferences,
                  const std::function<void(const std::string&)>& show_message) {
  const auto session = settings_session();
  if (!session) return;
  const LocalPreferenceValues values = preferences.values();
  bind_account(page, session->user_uuid);
  if (!can_save(page)) {
    // The message tells the user the local preferences were saved: save them.
    if (auto written = write_local_preferences(values); !written) {
      show_message(written.error().message);
      return;
    }
    show_message(languages::ui_text(texts::settings::local_preference_saved_reload));
    return;
  }
  const CalendarUserSettings requested = page.input_values();
  // Trimming serves this check only: "  " is refused, while " Asia/Tokyo " passes and is sent with
  // its spaces.
  if (qim::trim_unicode_space(requested.working_time_zone).empty()) {
    show_message(languages::ui_text(texts::settings::choose_a_working_time));
    return;
  }
  std::vector<UserSettingRow> entries;
  {
    // `loaded` is dereferenced here, which relies on can_save having returned true above.
    std::lock_guard lock(*page.mutex);
    entries = us::calendar_setting_changes(requested, *page.state->loaded);
  }
  const PendingApply pending = pending_apply(page, PendingKind::Save);
  CalendarSettingsSaveInput input{std::move(entries), requested, *session, values};
  // The lambda owns its input, so edits made on the page while the task runs do not alter what is
  // saved.
  auto started = client_task::launch_task(page.slot, languages::ui_text(texts::settings::saving_calendar_settings),
                                          [input = std::move(input)] { return calendar_settings_save_task(input); });
  if (!started) {
    show_message(started.error().message);
    return;
  }
  // Reached only when the task has started, so a failed launch leaves the feedback as it was.
  std::lock_guard lock(*page.mutex);
  page.state->pending = pending;
  page.state->changed = true;
  page.state->feedback = SaveFeedback::Busy;
}

client_task::TaskResult<CalendarUserSettings> calendar_settings_save_task(const CalendarSettingsSaveInput& input) {
  if (auto written = write_local_preferences(input.preferences); !written) return tl::unexpected(written.error().message);
  core::kd_sockets::wake_ui();
  // With no differing setting the requested values count as the result, and the save succeeds
  // without a service call.
  if (input.entries.empty()) return input.requested;
  us::UserSettingsClient client{input.session, core::kd_sockets::backend_config()};
  auto saved = us::user_settings_batch_set(input.entries, client);
  if (!saved) return tl::unexpected(saved.error().message);
  return *saved;
}

}  // namespace qim_app_shared::pages::settings_calendar
