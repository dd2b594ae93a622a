#pragma once
// The account identity and device list the settings page shows.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "core/kdCore/device_record.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/client_task/task_slot.h"

namespace qim_app_shared::core::kd_core::account {

struct AccountIdentity {
  std::string user_uuid;
  std::string account_state;
  std::int64_t updated_at_ms = 0;
  bool identity_complete = false;
  std::string primary_email;
  std::string first_name;
  std::string last_name;
  std::string telephone;
  std::string date_of_birth;
  std::string billing_address_line_1;
  std::string billing_address_line_2;
  std::string billing_locality;
  std::string billing_region;
  std::string billing_postal_code;
  std::string billing_country_code;
};

struct AccountSettingsLoad {
  AccountIdentity identity;
  std::string p3_1;
  std::string p3_2;
  std::vector<DeviceRecord> devices;
};
using AccountSettingsSlot = client_task::TaskSlot<AccountSettingsLoad>;

/// Any JSON value decodes (a non-object gives defaults); malformed JSON fails
/// with "failed to decode EAAPI account identity JSON: " (the input, which
/// holds personal data, only shortened in the cause).
qim::Result<AccountIdentity> decode_account_identity(std::string_view text);

/// Loads the identity and the devices (blocking); the outcome goes into the slot.
void account_identity_load(SessionSnapshot snapshot, std::shared_ptr<AccountSettingsSlot> slot,
                           std::uint64_t slot_generation);
/// The same load returning its outcome (for callers without a slot).
qim::Result<AccountSettingsLoad> account_identity_fetch(SessionSnapshot snapshot);

}  // namespace qim_app_shared::core::kd_core::account
