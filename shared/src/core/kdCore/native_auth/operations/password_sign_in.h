#pragma once
// Signing in with e-mail and password, or creating an account, against the
// identity service; and the reader of a successful sign-in reply that the
// verification uses too. Blocking: run on a worker.

#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/kdCore/checkpoint.h"
#include "core/kdCore/sign_in_failure.h"
#include "core/kdCore/sign_in_operation.h"
#include "core/kdCore/sign_in_outcome.h"

namespace qim_app_shared::core::kd_core::native_auth {

SignInResult<SignInOutcome> password_sign_in(const std::string& email, const std::string& password,
                                            bool create_account);

/// The new progress record and the identity token (p3[0]) of a sign-in reply.
qim::Result<std::pair<Checkpoint, std::string>> sign_in_reply_to_checkpoint(const std::vector<std::string>& p3,
                                                                            const std::string& email);

/// The operation's session now waits for its services.
qim::Result<void> auth_mark_awaiting_services(const SignInOperation& op);

}  // namespace qim_app_shared::core::kd_core::native_auth
