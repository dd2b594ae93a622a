#pragma once
// Loading one peer's profile: the service's answer, then its picture
// (through the session's media cache) and banner, each decoded to its
// bound. Blocking: runs on the peer profile task's worker.

#include "core/kdSockets/client_task/task_slot.h"
#include "core/kdCore/signed_in_session.h"
#include "pages/peer_profile/peer_profile_record.h"

namespace qim_app_shared::pages::peer_profile {

inline constexpr std::uint32_t kPeerPictureBound = 720;
inline constexpr std::uint32_t kPeerBannerBound = 1600;

/// The profile with its images, or why the service gave none.
using PeerProfileLoad = core::kd_sockets::ServiceResult<PeerProfile>;

PeerProfileLoad peer_profile_load(const core::kd_core::SessionSnapshot& session,
                                                       const PeerProfileRequest& request);

}  // namespace qim_app_shared::pages::peer_profile
