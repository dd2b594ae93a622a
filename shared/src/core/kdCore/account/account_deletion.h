#pragma once
// Scheduling the deletion of the signed-in account. The identity service
// wants a recent session as proof; once it confirms, the account is signed
// out here. Blocking.

#include <cstdint>

#include "base/error.h"
#include "core/kdCore/signed_in_session.h"

namespace qim_app_shared::core::kd_core::account {

/// The purge deadline (milliseconds since 1970) once the service scheduled
/// the deletion and this device signed out; nothing changes locally on any
/// failure.
qim::Result<std::int64_t> request_account_deletion(const SessionSnapshot& snapshot);

}  // namespace qim_app_shared::core::kd_core::account
