#pragma once
// The per-user settings kept by the user-settings service: locale, theme,
// three calendar settings and three messaging settings. Every call returns
// the whole snapshot, which is validated strictly before anything is used.
// Blocking: run on a worker thread.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/client_task/task_slot.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/robj.h"

namespace qim_app_shared::core::usersettings::client {

/// Sleeps the calling worker thread.
void sleep_for(std::chrono::milliseconds duration);

struct UserSettingsClient {
  kd_core::SessionSnapshot snapshot;
  std::shared_ptr<const kd_sockets::BackendConfig> config;
  /// The pause before a batch set is sent again after it got no answer.
  std::function<void(std::chrono::milliseconds)> wait_before_retry = sleep_for;
};

/// Columns of a settings row as the service sends it.
namespace setting_column {
inline constexpr std::size_t name_space = 0;
inline constexpr std::size_t key = 1;
inline constexpr std::size_t value = 2;
}  // namespace setting_column

struct UserSettingRow {
  std::string name_space;
  std::string key;
  std::string value;
  bool operator==(const UserSettingRow&) const = default;
};

struct UserSettingsSnapshot {
  std::string owner;
  std::array<UserSettingRow, 8> rows;
};

struct CalendarUserSettings {
  std::string working_time_zone;
  bool allow_contact_calendar_direct_share = false;
  bool allow_group_reminders = false;
  bool operator==(const CalendarUserSettings&) const = default;
};
using CalendarSettingsSlot = client_task::TaskSlot<CalendarUserSettings>;

/// Sends one operation with the session's credentials. A batch set that got
/// no HTTP answer is sent once more after 250 ms; an invalid-session reply
/// ends the local session first.
qim::Result<kd_sockets::RObj> user_settings_call(std::vector<std::string> p3,
                                                 kd_sockets::TextTable p4,
                                                 const UserSettingsClient& client,
                                                 const std::string& operation);
qim::Result<UserSettingsSnapshot> user_settings_parse_snapshot(kd_sockets::RObj reply,
                                                               const std::string& owner);
qim::Result<CalendarUserSettings> user_settings_calendar_values(const UserSettingsSnapshot& snapshot);
/// The rows a batch set needs to take the calendar settings from `loaded` to
/// `requested`, those that differ only: the zone (compared exactly, blanks
/// kept), sharing, group reminders, in this order.
std::vector<UserSettingRow> calendar_setting_changes(const CalendarUserSettings& requested,
                                                     const CalendarUserSettings& loaded);
/// Writes `settings` in one batch set and returns the calendar values of the
/// snapshot the service answers with; the whole snapshot is validated, so a
/// reply that is not the eight-row snapshot fails. An empty list is refused
/// with "at least one user setting is required" before anything is sent.
qim::Result<CalendarUserSettings> user_settings_batch_set(const std::vector<UserSettingRow>& settings,
                                                          const UserSettingsClient& client);
/// Ends the local session when it still carries these credentials.
void user_settings_end_session(const std::string& user_uuid, const std::string& session_token);
/// The host's load task: outcome into `slot` for `slot_generation`.
void user_settings_list(std::shared_ptr<CalendarSettingsSlot> slot, std::uint64_t slot_generation,
                        kd_core::SessionSnapshot snapshot);

}  // namespace qim_app_shared::core::usersettings::client
