#pragma once
// The dialogs that need to know who is signed in take a copy of the session
// instead of holding its lock. The copy carries the session token: it is
// handed to request tasks and never logged.

#include <optional>
#include <string>

#include "core/kdCore/signed_in_session.h"

namespace qim_app_shared::shell::dialogs::about {

using SignedInSnapshot = core::kd_core::SessionSnapshot;

/// The signed-in session when its login identifier, token and user uuid are all present.
std::optional<SignedInSnapshot> signed_in_snapshot();
/// The same, but only while `user_uuid` is the signed-in user.
std::optional<SignedInSnapshot> signed_in_snapshot_for_user(const std::string& user_uuid);

}  // namespace qim_app_shared::shell::dialogs::about
