#pragma once
// The one gate through which an account-state triple from the identity
// service reaches the client: four triples are accepted, each mapped to a
// sign-in progress.

#include <string_view>

#include "base/error.h"
#include "core/kdCore/checkpoint.h"

namespace qim_app_shared::core::kd_core {

/// Sets state, status, stage and progress from an accepted triple; any other
/// combination fails with "Identity returned an unsupported account state.
/// Your progress has been retained." and leaves the record as it was.
qim::Result<void> session_apply_account_state(Checkpoint& record, std::string_view account_state,
                                              std::string_view account_status,
                                              std::string_view completion_stage);

}  // namespace qim_app_shared::core::kd_core
