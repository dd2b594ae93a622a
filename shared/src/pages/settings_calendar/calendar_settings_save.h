#pragma once
// "Save settings": one background task that writes the local preferences and
// sends the calendar settings that differ from the loaded ones in one batch.
// The local preferences are written first, so they stay written when the
// service call fails, and also when the calendar settings cannot be sent.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "local_settings/local_settings.h"
#include "pages/settings_calendar/calendar_settings_page.h"

namespace qim_app_shared::pages::settings_calendar {

using core::usersettings::client::UserSettingRow;

/// The local preferences saved with the calendar settings, in this order.
enum class LocalPreference : std::uint8_t {
  AutoManageReminders,
  NotificationSound,
  NotificationVibrate,
  AlarmStyleReminders,
  DoubleTapCreateEvent,
  LongTapCreateEvent,
};
inline constexpr std::size_t kLocalPreferenceCount = 6;
using LocalPreferenceValues = std::array<bool, kLocalPreferenceCount>;

/// The app-wide cells of the local preferences, filled once per run.
struct LocalPreferenceCells {
  std::array<qim::vantrel_widgets::FlagBinding, kLocalPreferenceCount> flags;
  std::shared_ptr<bool> filled = std::make_shared<bool>(false);

  qim::vantrel_widgets::FlagBinding& flag(LocalPreference p) { return flags[static_cast<std::size_t>(p)]; }
  LocalPreferenceValues values() const;
};

/// Copies the six preferences of `settings` into the cells unless they were
/// filled before (a cell's revision rises only when its value changes).
void fill_local_preferences(LocalPreferenceCells& cells, const local_settings::LocalSettings& settings);
/// Sets the six preference fields of `settings`, leaving every other field.
void apply_local_preferences(local_settings::LocalSettings& settings, const LocalPreferenceValues& values);


/// The button's action: does nothing without a complete session; messages
/// go to `show_message`.
void save_clicked(CalendarSettingsPage& page, const LocalPreferenceCells& preferences,
                  const std::function<void(const std::string&)>& show_message);

struct CalendarSettingsSaveInput {
  std::vector<UserSettingRow> entries;
  CalendarUserSettings requested;
  core::kd_core::SessionSnapshot session;
  LocalPreferenceValues preferences{};
};
/// The task body (blocking): the calendar settings read back, or the error's text.
client_task::TaskResult<CalendarUserSettings> calendar_settings_save_task(const CalendarSettingsSaveInput& input);

}  // namespace qim_app_shared::pages::settings_calendar
