/*
 * Holds the one signed-in record of the process and hands it out only together with its lock.
 * Tasks take a snapshot and work on that, while a separate atomic flag tells the host that
 * something changed.
 */
#include "core/kdCore/signed_in_session.h"

#include <atomic>

#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::core::kd_core {
namespace {

std::atomic<bool> g_changed{false};

struct State {
  std::mutex mutex;
  SignedInSession session;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

bool SessionSnapshot::signed_in() const {
  return !primary_login_identifier.empty() && !session_token.empty() && !user_uuid.empty();
}

ClientStateGuard client_state_lock() {
  State& s = state();
  return ClientStateGuard(std::unique_lock<std::mutex>(s.mutex), &s.session);
}

SessionSnapshot session_snapshot(const SignedInSession& s) {
  // Filled by position: nine strings in a row, so the order must follow the struct's fields.
  return SessionSnapshot{s.primary_login_identifier, s.session_token,        s.user_uuid,
                         s.email,                    s.identity_token,       s.identity_refresh_token,
                         s.zun_session_key,          s.zun_identity_token,   s.user_meta_json,
                         s.sign_in_generation};
}

SessionSnapshot current_session_snapshot() {
  // The mutex is not recursive; calling this while holding a guard would deadlock.
  auto guard = client_state_lock();
  return session_snapshot(guard.session());
}

void mark_client_state_changed() {
  g_changed.store(true);
  kd_sockets::wake_ui();
}

// Reading and clearing are one atomic step, so a change marked in between is not lost.
bool take_client_state_changed() { return g_changed.exchange(false); }
bool client_state_changed() { return g_changed.load(); }

}  // namespace qim_app_shared::core::kd_core
