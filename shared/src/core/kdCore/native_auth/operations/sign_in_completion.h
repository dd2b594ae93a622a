#pragma once
// How every sign-in path ends once an identity reply has been taken in: an
// active account's held session is confirmed with the hub, or a fresh
// identity session connects the services; an account still pending is
// asked again and connected if it became active meanwhile.

#include "base/error.h"
#include "core/kdCore/sign_in_operation.h"
#include "core/kdCore/sign_in_outcome.h"

namespace qim_app_shared::core::kd_core::native_auth {

inline constexpr const char* kServiceScopes = "tavik-horlane,tavik-zun";

qim::Result<SignInOutcome> finish_sign_in(const SignInOperation& op);

}  // namespace qim_app_shared::core::kd_core::native_auth
