#pragma once
// What the sign-in pages' tasks share: storing an outcome in their slot, and
// wiping a secret (a password, a code) once it has been sent.

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/error.h"
#include "core/kdCore/sign_in_failure.h"
#include "core/kdSockets/client_task/task_slot.h"

namespace qim_app_shared::pages::sign_in_dialogs {

/// Overwrites the text's bytes before emptying it.
inline void wipe_secret(std::string& secret) {
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

template <class T>
using SignInTaskSlot = client_task::TaskSlot<T, core::kd_core::SignInFailure>;

/// Stores `outcome` in `slot` when `generation` is still the slot's; the
/// page tells a failure's cause once it takes the result.
template <class T>
void finish_task(SignInTaskSlot<T>& slot, std::uint64_t generation, core::kd_core::SignInResult<T> outcome) {
  slot.finish(generation, std::move(outcome));
}
/// The same for an operation that fails with a qim::Error (read by sign_in_failure).
template <class T>
void finish_task(SignInTaskSlot<T>& slot, std::uint64_t generation, qim::Result<T> outcome) {
  slot.finish(generation, core::kd_core::sign_in_result(std::move(outcome)));
}

}  // namespace qim_app_shared::pages::sign_in_dialogs
