#include "core/kdCore/spent_refresh_tokens.h"

#include <map>
#include <mutex>

namespace qim_app_shared::core::kd_core {
namespace {

std::mutex g_mutex;
std::map<std::string, std::string> g_next;  // used token -> the one it gave way to; a few per day of use

// Whether this process rotated `older` on, step by step, to `current`.
bool rotated_on_to(std::string older, const std::string& current) {
  std::lock_guard lock(g_mutex);
  // Each step is one refresh; more steps than rotations would be a loop.
  for (std::size_t steps = 0; steps < g_next.size(); ++steps) {
    const auto next = g_next.find(older);
    if (next == g_next.end()) return false;
    if (next->second == current) return true;
    older = next->second;
  }
  return false;
}

}  // namespace

void note_refresh_token_rotated(const std::string& used, const std::string& next) {
  if (used.empty() || next.empty() || used == next) return;
  std::lock_guard lock(g_mutex);
  g_next[used] = next;
}

std::optional<std::string> newer_stored_refresh_token(const Checkpoint& ours, const std::optional<Checkpoint>& stored) {
  if (ours.refresh_token.empty() || !stored) return std::nullopt;
  const Checkpoint& other = *stored;
  if (other.user_uuid != ours.user_uuid || other.session_uuid != ours.session_uuid || other.refresh_token.empty() ||
      other.refresh_token == ours.refresh_token) {
    return std::nullopt;
  }
  if (rotated_on_to(other.refresh_token, ours.refresh_token)) return std::nullopt;
  return other.refresh_token;
}

}  // namespace qim_app_shared::core::kd_core
