#pragma once
// Giving up a half-finished account during onboarding: the identity session
// is revoked with the service, then the device is signed out.

#include "base/error.h"
#include "core/kdCore/signed_in_session.h"

namespace qim_app_shared::core::kd_core::native_auth {

inline constexpr const char* kSignedOutLocallyNote =
    "Signed out on this device. The sign-in service could not be reached; the session ends on the service when it "
    "expires.";

/// Blocking. A refusal by the service leaves the user signed in; a service
/// that cannot be reached at all still signs this device out, with a note.
qim::Result<void> identity_sign_out(const SessionSnapshot& snapshot);

}  // namespace qim_app_shared::core::kd_core::native_auth
