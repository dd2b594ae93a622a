#pragma once
// The profile answers the drawer header shows: the profile service's
// configuration, the basic profile, the public identity and the small
// picture, requested at the same time. A failure of one request only
// leaves its part absent; the load itself never fails.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/kdCore/header_profile/profile_cell.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/robj.h"

namespace qim_app_shared::core::kd_core {

struct HeaderProfile {
  SessionSnapshot session;
  std::optional<std::array<std::string, 2>> config;
  std::optional<kd_sockets::RObj> profile_basic;
  std::optional<kd_sockets::RObj> public_identity;
  std::optional<kd_sockets::RObj> small_picture;
};
using HeaderProfileSlot = client_task::TaskSlot<HeaderProfile>;

/// Blocking: the four requests run on workers and are awaited together.
HeaderProfile header_profile_load(const SessionSnapshot& snapshot);
/// Starts the load in `slot` for the signed-in session; false while one runs.
bool header_profile_load_start(const std::shared_ptr<HeaderProfileSlot>& slot, const SessionSnapshot& snapshot);

/// Takes a finished load into the session (only while it is still the
/// session the load ran for) and mirrors the result into the drawer header.
/// True when something was applied.
bool header_profile_apply(const HeaderProfile& profile, ProfileCell& cell);

}  // namespace qim_app_shared::core::kd_core
