#pragma once
// Revoking ("Delink"), blocking and unblocking one device of the account.
// Revoking or blocking this installation's own device signs it out here.

#include <cstdint>
#include <memory>
#include <string>

#include "core/kdCore/device_record.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/client_task/task_slot.h"

namespace qim_app_shared::core::kd_core::account {

enum class DeviceAction { Revoke, Block, Unblock };

const char* device_action_operation(DeviceAction action);

struct DeviceActionSuccess {
  DeviceRecord device;
  std::string marker;
};
using DeviceActionSlot = client_task::TaskSlot<DeviceActionSuccess>;

/// True when `returned` is this installation's device as the session knows it.
bool is_current_device(const DeviceRecord& session_device, const DeviceRecord& returned);

/// Task body (blocking); its outcome goes into `slot` for `slot_generation`.
void device_action(std::shared_ptr<DeviceActionSlot> slot, std::uint64_t slot_generation,
                   SessionSnapshot snapshot, std::string device_uuid, DeviceAction action,
                   std::string marker);

}  // namespace qim_app_shared::core::kd_core::account
