#pragma once
// The e-mail verification of a new account: sending the six-digit code, and
// asking for another code no sooner than five minutes after the last one.
// Blocking: run on a worker.

#include <string>

#include "base/error.h"
#include "core/kdCore/sign_in_failure.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdCore/sign_in_outcome.h"

namespace qim_app_shared::core::kd_core::native_auth {

/// A code asked for too soon, for the log; the user reads the table's sentence.
inline constexpr const char* kResendSpacing =
    "Another code can be requested five minutes after the previous request. Check your inbox and spam folder; an "
    "earlier valid code still works.";

/// `code` as typed; `session` copied when "Submit" was pressed.
SignInResult<SignInOutcome> verify_account(const std::string& code, const SessionSnapshot& session);

/// "EAAPI_RequestEmailVerification" after refreshing the session; an account
/// verified meanwhile is connected instead.
SignInResult<void> request_verification_code(const SessionSnapshot& session);

/// True for exactly six ASCII digits after trimming.
bool is_six_digit_code(std::string_view trimmed);

}  // namespace qim_app_shared::core::kd_core::native_auth
