/*
 * Copies the shared sign-in state into a view under one lock, then judges that copy without
 * locking again.
 */
#include "core/kdCore/session_view.h"

#include "core/kdCore/signed_in_session.h"

namespace qim_app_shared::core::kd_core {

SessionView signed_in_session_view() {
  auto guard = client_state_lock();
  const SignedInSession& s = guard.session();
  // The values go in by position and the last five are all bools, so a swapped pair would still
  // compile.
  return SessionView{s.notice,         s.checkpoint, s.email,           s.sign_in_generation, s.draft_counter,
                     s.in_flight,      s.restoring,  s.restore_started, s.refresh_requested,  s.checkpoint_unsaved};
}

bool verification_needs_resume(const SessionView& v) {
  // Without a checkpoint there is no account state to judge, so only the two flags decide.
  if (!v.account) return v.restoring || v.checkpoint_unsaved;
  return v.account->account_state != "pending_verification" ||
         v.account->progress == CheckpointProgress::Restricted || v.restoring || v.checkpoint_unsaved;
}

}  // namespace qim_app_shared::core::kd_core
