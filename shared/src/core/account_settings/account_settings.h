#pragma once
// The account section shared by the settings page and the linked devices
// page: the account details of the signed-in user once loaded, and the
// per-frame step that starts that load and applies the account task slot's
// results.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/account_settings/account_task.h"
#include "languages/language.h"

namespace qim_app_shared::core::account_settings {

struct AccountSettings {
  std::mutex mutex;
  std::optional<kd_core::account::AccountSettingsLoad> details;
  std::string user_name;
  /// The user the details were loaded for.
  std::string loaded_for;
  /// The user a load was started for while the pages stayed shown: a failed
  /// load is not repeated every frame, only on the next visit or a refresh.
  std::string attempted_for;
  bool loaded = false;
};

struct AccountCells {
  std::shared_ptr<AccountSettings> settings = std::make_shared<AccountSettings>();
  AccountTaskSlotRef slot = std::make_shared<AccountTaskSlot>();
};

/// Copies of the loaded devices; nothing when no details are loaded.
std::optional<std::vector<kd_core::DeviceRecord>> account_devices(AccountSettings& settings);

/// Starts the details load while the account pages are shown: when the slot
/// is idle and holds no result and nothing was loaded (or tried during this
/// visit) for the signed-in user. `loading_text` is the slot's status.
void account_settings_load_if_needed(AccountCells& cells, std::string_view loading_text);
/// The account pages were left: the next visit tries a failed load again.
void account_settings_pages_left(AccountCells& cells);

/// A message the account pages show for a task's result.
struct AccountNotice {
  std::string title;
  std::string message;
  bool operator==(const AccountNotice&) const = default;
};

/// What applying a task's result calls for.
struct AccountTaskOutcome {
  /// The session ended and the application should go to the sign-in page
  /// (the section is then cleared).
  bool leave = false;
  /// For an error and for the scheduled deletion, in `language`.
  std::optional<AccountNotice> notice;
};

/// Takes the slot's result and applies it; nothing to do without one.
AccountTaskOutcome apply_account_task_result(AccountCells& cells, languages::Language language);

/// The "Account Deletion Scheduled" message for the deadline.
std::string deletion_message(std::int64_t deadline_ms, languages::Language language);

}  // namespace qim_app_shared::core::account_settings
