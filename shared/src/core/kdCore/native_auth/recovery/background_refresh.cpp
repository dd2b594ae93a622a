#include "core/kdCore/native_auth/recovery/background_refresh.h"

#include "core/kdCore/native_auth/operations/session_refresh.h"
#include "core/kdCore/session_commit.h"
#include "core/kdCore/sign_in_operation.h"
#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::core::kd_core::native_auth {

void background_session_refresh(SessionSnapshot snapshot) {
  auto op = auth_operation_begin(NewSignIn::No);
  if (!op) return;
  if (!auth_check_operation_current(*op, snapshot)) return;
  if (!identity_refresh_session(*op, "tavik-zun")) return;
  auto record = session_snapshot_for_operation(*op);
  if (!record || record->account_state == "pending_public_identity" || record->account_state == "active") return;
  // A background refresh has no one to tell; the sign-in notice is the outcome.
  qim::ignore_result(auth_require_sign_in(*op, kAccountStatusChanged));
}

bool start_requested_session_refresh() {
  SessionSnapshot snapshot;
  {
    auto guard = client_state_lock();
    SignedInSession& s = guard.session();
    if (!s.refresh_requested || s.session_stage != SessionStage::ServicesReady) return false;
    s.refresh_requested = false;
    snapshot = session_snapshot(s);
  }
  kd_sockets::spawn_task([snapshot = std::move(snapshot)] { background_session_refresh(snapshot); });
  return true;
}

}  // namespace qim_app_shared::core::kd_core::native_auth
