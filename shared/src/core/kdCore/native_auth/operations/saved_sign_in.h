#pragma once
// Continuing a saved, unfinished sign-in within the current sign-in.

#include "base/error.h"
#include "core/kdCore/sign_in_outcome.h"

namespace qim_app_shared::core::kd_core::native_auth {

/// Runs the sign-in completion in an operation of the current sign-in; a
/// failure with no notice set leaves "Your progress is saved. Could not
/// continue: …" for the pages.
qim::Result<SignInOutcome> continue_saved_sign_in();

}  // namespace qim_app_shared::core::kd_core::native_auth
