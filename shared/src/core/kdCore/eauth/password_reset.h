#pragma once
// Asking the identity service to e-mail a password reset link. The service
// answers alike whether or not an account exists. Blocking.

#include <string>

#include "base/error.h"

namespace qim_app_shared::core::kd_core::eauth {

/// Sends the trimmed address with a fresh request id; "email is empty" for a
/// blank one, which sends nothing.
qim::Result<void> request_password_reset(const std::string& email);

}  // namespace qim_app_shared::core::kd_core::eauth
