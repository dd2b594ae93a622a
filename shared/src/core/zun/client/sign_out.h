#pragma once
// Signing out: unregister push delivery, end the session at the identity
// service, then sign out on this device, whatever the service answered.

#include <cstdint>
#include <memory>
#include <string>

#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/client_task/task_slot.h"

namespace qim_app_shared::core::zun::client {

struct SignOutDone {
  /// Empty when the service confirmed; otherwise what the user should know.
  std::string note;
};
using SignOutSlot = client_task::TaskSlot<SignOutDone>;

inline constexpr const char* kServerDidNotConfirmNote =
    "Signed out on this device. The server did not confirm the sign-out, so the session may still "
    "be open there.";
inline constexpr const char* kServerUnreachableNote =
    "Signed out on this device. The server could not be reached, so the session may still be "
    "open there.";

/// The task body (blocking).
void sign_out_task(kd_core::SessionSnapshot snapshot, std::shared_ptr<SignOutSlot> slot,
                   std::uint64_t slot_generation);

}  // namespace qim_app_shared::core::zun::client
