#include "core/kdCore/account/device_action.h"

#include "base/unicode_space.h"
#include "core/kdCore/eauth/identity_client.h"
#include "core/kdCore/native_auth/operations/identity_token.h"
#include "core/kdCore/session_commit.h"
#include "core/kdSockets/text_util.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::kd_core::account {
namespace {

namespace ks = kd_sockets;

qim::Result<DeviceRecord> run(const SessionSnapshot& snapshot, const std::string& device_uuid,
                              DeviceAction action) {
  std::string_view id = qim::trim_unicode_space(device_uuid);
  if (id.empty()) return qim::fail("device uuid is empty");
  const std::string operation = device_action_operation(action);
  ks::RObj request;
  request.p3 = {std::string(id), ks::uuid_v7()};
  auto reply = native_auth::with_session_recovery(std::move(request), snapshot, operation);
  if (!reply) return tl::unexpected(reply.error());
  if (reply->req != operation || reply->p1 != "Success") {
    return qim::fail(operation + " failed: " +
                     eauth::identity_failure_error(*reply, "Device action failed."));
  }
  auto device = decode_device(reply->p3.empty() ? std::string() : reply->p3[0]);
  if (!device) return tl::unexpected(device.error());
  if (action != DeviceAction::Unblock) {
    std::optional<DeviceRecord> mine;
    {
      auto guard = client_state_lock();
      mine = guard->current_device;
    }
    if (mine && is_current_device(*mine, *device)) {
      auto guard = client_state_lock();
      if (guard->sign_in_generation == snapshot.sign_in_generation) {
        client_sign_out_local(guard.session());
      }
    }
  }
  return device;
}

}  // namespace

const char* device_action_operation(DeviceAction action) {
  switch (action) {
    case DeviceAction::Revoke: return "EAAPI_RevokeDevice";
    case DeviceAction::Block: return "EAAPI_BlockDevice";
    case DeviceAction::Unblock: return "EAAPI_UnblockDevice";
  }
  return "";
}

bool is_current_device(const DeviceRecord& s, const DeviceRecord& r) {
  if (!s.device_id.empty() && s.device_id == r.device_id) return true;
  bool same_app = !s.app_id.empty() && s.app_id == r.app_id;
  if (same_app && !s.device_install_id.empty() && s.device_install_id == r.device_install_id) {
    return true;
  }
  return same_app && !s.physical_device_id.empty() && s.physical_device_id == r.physical_device_id;
}

void device_action(std::shared_ptr<DeviceActionSlot> slot, std::uint64_t slot_generation,
                   SessionSnapshot snapshot, std::string device_uuid, DeviceAction action,
                   std::string marker) {
  auto device = run(snapshot, device_uuid, action);
  if (device) {
    slot->finish(slot_generation, DeviceActionSuccess{std::move(*device), std::move(marker)});
  } else {
    slot->finish(slot_generation, tl::unexpected(device.error().message));
  }
}

}  // namespace qim_app_shared::core::kd_core::account
