#pragma once
// After a completed sign-in holding an identity refresh token, the identity
// session is refreshed once in the background; an account whose state has
// changed on the service is asked to sign in again.

#include "core/kdCore/signed_in_session.h"

namespace qim_app_shared::core::kd_core::native_auth {

inline constexpr const char* kAccountStatusChanged = "Account status changed. Sign in to continue.";

/// The task body (blocking); reports nothing.
void background_session_refresh(SessionSnapshot snapshot);

/// The host's per-frame start: when a refresh is requested and the session
/// is signed in, clears the request and spawns one task. True when started.
bool start_requested_session_refresh();

}  // namespace qim_app_shared::core::kd_core::native_auth
