/*
 * Maps the account state to the step still open and packs the session's texts into the result of a
 * sign-in task. Both come from one locked reading, so the record and its pending step cannot
 * disagree.
 */
#include "core/kdCore/sign_in_outcome.h"

namespace qim_app_shared::core::kd_core {

PendingStep pending_step_for(std::string_view state) {
  if (state == "pending_verification") return PendingStep::Verification;
  if (state == "pending_account_identity" || state == "pending_public_identity") return PendingStep::Identity;
  // An empty or unknown state also ends here and asks for no step.
  return PendingStep::None;
}

qim::Result<SignInOutcome> sign_in_outcome(const SignInOperation& op) {
  auto guard = client_state_lock();
  const SignedInSession& s = guard.session();
  // Checked under the same guard as the copying, so a newer sign-in cannot slip its texts into
  // this outcome.
  if (op.generation() != s.sign_in_generation) return fail_sign_in_changed();
  SignInOutcome out;
  out.record.marker_generation = s.sign_in_generation;
  out.record.primary_login_identifier = s.primary_login_identifier;
  out.record.session_token = s.session_token;
  out.record.user_uuid = s.user_uuid;
  out.record.email = s.email;
  out.record.identity_token = s.identity_token;
  out.record.identity_refresh_token = s.identity_refresh_token;
  out.record.zun_session_key = s.zun_session_key;
  out.record.zun_identity_token = s.zun_identity_token;
  out.record.account_state = s.account_state;
  out.pending_step = pending_step_for(s.account_state);
  return out;
}

}  // namespace qim_app_shared::core::kd_core
