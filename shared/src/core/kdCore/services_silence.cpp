/*
 * Two process-wide atomics hold the latest silence report and a success count; the offline test
 * combines the former with a session's fields.
 */
#include "core/kdCore/services_silence.h"

#include <atomic>

namespace qim_app_shared::core::kd_core {
namespace {

std::atomic<bool> g_silent{false};
std::atomic<std::uint64_t> g_successes{0};

}  // namespace

void note_services_answered(bool answered) { g_silent.store(!answered, std::memory_order_relaxed); }

bool services_silent() { return g_silent.load(std::memory_order_relaxed); }

// Does not end a silence by itself; that takes note_services_answered(true).
void note_services_succeeded() { g_successes.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t services_successes() { return g_successes.load(std::memory_order_relaxed); }

bool shows_offline(const SignedInSession& s) {
  // With any of these empty, silence is ignored and only s.offline counts.
  const bool signed_in = !s.primary_login_identifier.empty() && !s.session_token.empty() && !s.user_uuid.empty();
  return s.offline || (signed_in && services_silent());
}

}  // namespace qim_app_shared::core::kd_core
