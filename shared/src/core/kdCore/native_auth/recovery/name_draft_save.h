#pragma once
// Names typed on the account-details step are kept in the sign-in progress
// at once; writing them to secure storage waits briefly so that a burst of
// keystrokes writes once.

#include <cstdint>
#include <string>

namespace qim_app_shared::core::kd_core::native_auth {

/// Stores the names as a draft while the account waits for its details and
/// starts the deferred save; any other state drops the draft.
void store_details_draft(const std::string& first_name, const std::string& last_name);

/// The deferred save (blocking): 300 ms later, writes the checkpoint when
/// no newer draft and no other sign-in came meanwhile.
void save_name_draft_later(std::uint64_t generation, std::uint64_t draft);

}  // namespace qim_app_shared::core::kd_core::native_auth
