#pragma once
// The one account task slot: the account details load, a device's delink,
// block or unblock, the sign-out and the account deletion take turns in
// it, so only one runs at a time. A start while another runs is dropped
// without a message.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/kdCore/account/account_identity.h"
#include "core/kdCore/account/device_action.h"

namespace qim_app_shared::core::account_settings {

struct AccountDetails {
  kd_core::account::AccountSettingsLoad load;
};
struct DeviceChanged {
  std::string key;
  kd_core::DeviceRecord device;
};
struct SignedOut {
  std::string note;
};
struct DeletionScheduled {
  std::int64_t deadline_ms = 0;
};
using AccountActionResult = std::variant<AccountDetails, DeviceChanged, SignedOut, DeletionScheduled>;
using AccountTaskSlot = client_task::TaskSlot<AccountActionResult>;
using AccountTaskSlotRef = std::shared_ptr<AccountTaskSlot>;

/// The status texts of the starts.
inline constexpr const char* kDeviceVerbs[] = {"Delinking", "Blocking", "Unblocking"};

// Each start takes a copy of the session; true when the task was started.
bool account_details_load_start(const AccountTaskSlotRef& slot, const kd_core::SessionSnapshot& snapshot,
                                std::string status);
bool device_action_start(const AccountTaskSlotRef& slot, const kd_core::SessionSnapshot& snapshot,
                         std::string device_id, kd_core::account::DeviceAction action);
bool account_sign_out_start(const AccountTaskSlotRef& slot, const kd_core::SessionSnapshot& snapshot,
                            std::string status);
bool account_deletion_start(const AccountTaskSlotRef& slot, const kd_core::SessionSnapshot& snapshot,
                            std::string status);

}  // namespace qim_app_shared::core::account_settings
