#include "core/horlane/client_state.h"

#include <mutex>

namespace qim_app_shared::core::horlane {
namespace {

std::mutex g_mutex;
SignedInSessionHooks g_hooks;

SignedInSessionHooks current_hooks() {
  std::lock_guard lock(g_mutex);
  return g_hooks;
}

}  // namespace

void install_signed_in_session(SignedInSessionHooks hooks) {
  std::lock_guard lock(g_mutex);
  g_hooks = std::move(hooks);
}

std::optional<SessionCredentials> snapshot_signed_in_session() {
  const SignedInSessionHooks hooks = current_hooks();
  if (!hooks.snapshot) return std::nullopt;
  auto credentials = hooks.snapshot();
  if (!credentials || !credentials->complete()) return std::nullopt;
  return credentials;
}

void session_invalidate() {
  const SignedInSessionHooks hooks = current_hooks();
  if (hooks.invalidate) hooks.invalidate();
}

qim::Result<void> require_signed_in_owner(const std::string& owner) {
  auto session = snapshot_signed_in_session();
  if (!session || session->user_id != owner) {
    return qim::fail("Sign in to the original account to finish this calendar change");
  }
  return {};
}

}  // namespace qim_app_shared::core::horlane
