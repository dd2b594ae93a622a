/*
 * Takes one copy of the session and tests that same copy, so a session change in between can't
 * make the check and the returned data disagree.
 */
#include "shell/dialogs/about/snapshot/signed_in_snapshot.h"

namespace qim_app_shared::shell::dialogs::about {

std::optional<SignedInSnapshot> signed_in_snapshot() {
  SignedInSnapshot snapshot = core::kd_core::current_session_snapshot();
  if (!snapshot.signed_in()) return std::nullopt;
  return snapshot;
}

std::optional<SignedInSnapshot> signed_in_snapshot_for_user(const std::string& user_uuid) {
  auto snapshot = signed_in_snapshot();
  if (!snapshot || snapshot->user_uuid != user_uuid) return std::nullopt;
  return snapshot;
}

}  // namespace qim_app_shared::shell::dialogs::about
