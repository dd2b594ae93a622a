#pragma once
// Whether the services stopped answering: the last request to them got no
// answer at all (refused, timed out, cut off) or their realtime connection
// broke or could not be made. Any answer, even a refusal, or the realtime
// connection coming back ends it. The pages say they are offline meanwhile.

#include <cstdint>

#include "core/kdCore/signed_in_session.h"

namespace qim_app_shared::core::kd_core {

/// Records whether a request to the services got any answer at all.
void note_services_answered(bool answered);
bool services_silent();

/// Records that a request to the services succeeded, or that their realtime
/// connection was made: whatever waits for them to take it may go now.
void note_services_succeeded();
/// How often that happened in this process so far; callers compare two reads.
std::uint64_t services_successes();

/// Whether the pages say they are offline: a stored session shown while the
/// services could not be reached at start, or a signed-in one while the
/// services are silent.
bool shows_offline(const SignedInSession& session);

}  // namespace qim_app_shared::core::kd_core
