#pragma once
// What the sign-in pages' tasks share: storing an outcome in their slot, and
// wiping a secret (a password, a code) once it has been sent.

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/error.h"
#include "core/kdSockets/client_task/task_slot.h"

namespace qim_app_shared::pages::sign_in_dialogs {

/// Overwrites the text's bytes before emptying it.
inline void wipe_secret(std::string& secret) {
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

/// Stores `outcome` in `slot` when `generation` is still the slot's; an
/// error becomes its display text.
template <class T>
void finish_task(client_task::TaskSlot<T>& slot, std::uint64_t generation, qim::Result<T> outcome) {
  slot.finish(generation, outcome ? client_task::TaskResult<T>(std::move(*outcome))
                                  : client_task::TaskResult<T>(tl::unexpected(outcome.error().message)));
}

}  // namespace qim_app_shared::pages::sign_in_dialogs
