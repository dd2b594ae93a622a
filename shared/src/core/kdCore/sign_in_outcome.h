#pragma once
// The account-state model as the pages route by it: the step a sign-in page
// shows next, and the result every sign-in task hands back.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/error.h"
#include "core/kdCore/auth_record.h"
#include "core/kdCore/sign_in_operation.h"

namespace qim_app_shared::core::kd_core {

enum class PendingStep : std::uint8_t { None = 0, Identity = 1, Verification = 2 };

/// Exact comparison: "pending_verification" asks for the code, the two
/// identity states for names; anything else (active included) for nothing.
PendingStep pending_step_for(std::string_view account_state);

struct SignInOutcome {
  AuthRecord record;
  std::optional<AccountRestoration> restoration;
  PendingStep pending_step = PendingStep::None;
};

/// The outcome of the operation as the session now stands: a generation
/// marker with the service texts and account state, and the pending step.
qim::Result<SignInOutcome> sign_in_outcome(const SignInOperation& op);

}  // namespace qim_app_shared::core::kd_core
