#include "core/kdCore/native_auth/recovery/identity_sign_out.h"

#include "core/kdCore/eauth/identity_client.h"
#include "core/kdCore/native_auth/operations/identity_token.h"
#include "core/kdCore/session_commit.h"
#include "core/kdCore/sign_in_operation.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::kd_core::native_auth {

qim::Result<void> identity_sign_out(const SessionSnapshot& snapshot) {
  auto op = auth_operation_begin(NewSignIn::No);
  if (!op) return tl::unexpected(op.error());
  if (auto current = auth_check_operation_current(*op, snapshot); !current) return current;
  kd_sockets::RObj request;
  request.p3 = {"", kd_sockets::uuid_v7()};
  auto reply = identity_jwt_for_scope(std::move(request), *op, "EAAPI_SignOut");
  if (reply && reply->p1 != "Success") return qim::fail(eauth::identity_failure_error(*reply, "Could not sign out"));
  auto guard = client_state_lock();
  SignedInSession& s = guard.session();
  if (s.sign_in_generation != op->generation()) return fail_sign_in_changed();
  // The user asked to leave: a service out of reach must not keep them in.
  client_sign_out_local(s);
  if (!reply) s.notice = kSignedOutLocallyNote;
  return {};
}

}  // namespace qim_app_shared::core::kd_core::native_auth
