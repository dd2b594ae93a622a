#pragma once
// Trading the identity refresh token for a new one, the account's state and,
// on request, service credentials. The rotated token is committed before
// anything else, so a later failure never loses it.

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "core/kdCore/sign_in_operation.h"
#include "core/kdSockets/robj.h"

namespace qim_app_shared::core::kd_core::native_auth {

inline constexpr const char* kIncompleteResponse =
    "Identity returned an incomplete sign-in response. Retry or sign in to recover.";

/// Refreshes for `scopes` ("tavik-identity", "tavik-horlane,tavik-zun", ...);
/// on success the signed-in state already holds the new token and state.
qim::Result<kd_sockets::RObj> identity_refresh_session(const SignInOperation& op,
                                                       const std::string& scopes);
/// Turns a refusal reason into "sign in again" or "restricted"; nothing for
/// other reasons. Fails only when one of its own steps failed.
qim::Result<void> refresh_failure_to_state(const SignInOperation& op, const std::string& reason);
/// p3[index] unchanged when present and not blank, else the incomplete-response error.
qim::Result<std::string> required_reply_entry(const std::vector<std::string>& p3,
                                              std::size_t index);

}  // namespace qim_app_shared::core::kd_core::native_auth
