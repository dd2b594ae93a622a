/*
 * Takes the client state lock to copy out the session credentials, so callers work on their own
 * copy and hold no lock during a call. The write guard and the journal owner check build on those
 * copies.
 */
#include "core/horlane/client_state.h"

#include "core/kdCore/session_commit.h"

namespace qim_app_shared::core::horlane {

std::optional<SessionCredentials> snapshot_signed_in_session() {
  auto guard = kd_core::client_state_lock();
  if (guard->session_stage != kd_core::SessionStage::ServicesReady) return std::nullopt;
  SessionCredentials credentials = kd_core::session_snapshot(guard.session());
  if (!credentials.signed_in()) return std::nullopt;
  return credentials;
}

std::optional<SessionCredentials> snapshot_calendar_session() {
  if (auto signed_in = snapshot_signed_in_session()) return signed_in;
  // Offline credentials count only once restoring has started and a user id is present; unlike the
  // signed-in snapshot, signed_in() is not asked.
  auto guard = kd_core::client_state_lock();
  if (!guard->offline || !guard->restore_started) return std::nullopt;
  SessionCredentials credentials = kd_core::session_snapshot(guard.session());
  if (credentials.user_uuid.empty()) return std::nullopt;
  return credentials;
}

void session_invalidate(const SessionCredentials& rejected) {
  kd_core::session_rejected(rejected.user_uuid, rejected.session_token);
}

qim::Result<void> require_signed_in_owner(const std::string& owner) {
  // The offline session counts too, so its owner passes while the services are unreachable.
  auto session = snapshot_calendar_session();
  if (!session || session->user_uuid != owner) {
    return qim::fail("Sign in to the original account to finish this calendar change");
  }
  return {};
}

}  // namespace qim_app_shared::core::horlane
