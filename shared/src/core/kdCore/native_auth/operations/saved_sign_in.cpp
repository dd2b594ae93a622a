#include "core/kdCore/native_auth/operations/saved_sign_in.h"

#include "core/kdCore/native_auth/operations/sign_in_completion.h"

namespace qim_app_shared::core::kd_core::native_auth {

qim::Result<SignInOutcome> continue_saved_sign_in() {
  auto op = auth_operation_begin(NewSignIn::No);
  if (!op) return tl::unexpected(op.error());
  auto outcome = finish_sign_in(*op);
  if (!outcome) {
    auto guard = client_state_lock();
    if (guard->sign_in_generation == op->generation() && guard->notice.empty()) {
      guard->notice = "Your progress is saved. Could not continue: " + outcome.error().message;
    }
  }
  return outcome;
}

}  // namespace qim_app_shared::core::kd_core::native_auth
