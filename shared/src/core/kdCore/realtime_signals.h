#pragma once
// What an authenticated realtime connection tells the rest of the process:
// an epoch that page controllers compare with the one their data was loaded
// under, and two one-shot flags the host takes on its next frame (resync the
// wellbeing data; look at the own-profile task for a refreshed picture).

#include <cstdint>

namespace qim_app_shared::core::kd_core {

/// Raised on every authentication and when the host resumes.
void raise_realtime_epoch();
std::uint64_t realtime_epoch();

void raise_wellbeing_resync_flag();
/// The host's side: reads and clears the flag.
bool take_wellbeing_resync_flag();

void raise_profile_task_flag();
/// The host's side: reads and clears the flag.
bool take_profile_task_flag();

}  // namespace qim_app_shared::core::kd_core
