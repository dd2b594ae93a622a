#pragma once
// Asking the identity service which state the signed-in account is in, and
// the checks a reply passes before its state, names and e-mail are taken.

#include "base/error.h"
#include "core/kdCore/sign_in_operation.h"
#include "core/kdSockets/robj.h"

namespace qim_app_shared::core::kd_core::native_auth {

/// "EAAPI_GetAccountIdentity" and its apply; nothing is asked for an account
/// waiting for its public identity.
qim::Result<void> check_account_identity(const SignInOperation& op);
/// Takes a reply of the account identity layout into the session.
qim::Result<void> apply_account_identity_reply(const SignInOperation& op, const kd_sockets::RObj& reply);

}  // namespace qim_app_shared::core::kd_core::native_auth
