/*
 * Holds the process-wide clock and the table of gates, each behind its own mutex, and works out
 * how long an account stays blocked. These mutexes guard only the lookup; a gate's state is
 * guarded by the gate's own lock.
 */
#include "core/wellbeing/request_gate.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>

namespace qim_app_shared::core::wellbeing {
namespace {

class SteadyClock : public GateClock {
 public:
  Instant now() override { return std::chrono::steady_clock::now(); }
  void sleep_until(Instant until) override { std::this_thread::sleep_until(until); }
};

std::mutex g_clock_mutex;
std::shared_ptr<GateClock> g_clock;

std::optional<std::uint64_t> retry_after_seconds(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying that v * 10 + digit still fits; a number too large counts as
    // unusable instead of wrapping round to a short wait.
    if (v > (UINT64_MAX - digit) / 10) return std::nullopt;
    v = v * 10 + digit;
  }
  return v;
}

}  // namespace

std::shared_ptr<GateClock> gate_clock() {
  std::lock_guard lock(g_clock_mutex);
  if (!g_clock) g_clock = std::make_shared<SteadyClock>();
  // The caller gets its own reference, so a clock replaced meanwhile lives on until its last user
  // lets go.
  return g_clock;
}

void set_gate_clock(std::shared_ptr<GateClock> clock) {
  std::lock_guard lock(g_clock_mutex);
  g_clock = std::move(clock);
}

std::shared_ptr<RequestGate> gate_registry(const std::string& user_uuid) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<RequestGate>> gates;
  std::lock_guard lock(mutex);
  auto& gate = gates[user_uuid];
  // Lookup and creation share one lock, so two threads asking first for the same account get the
  // same gate.
  if (!gate) gate = std::make_shared<RequestGate>();
  return gate;
}

void apply_rate_limit_backoff(GateState& state, std::optional<std::string_view> retry_after,
                              GateClock::Instant now) {
  if (state.consecutive_rate_limits != UINT32_MAX) ++state.consecutive_rate_limits;
  const std::uint32_t n = std::min<std::uint32_t>(state.consecutive_rate_limits, 7);
  // The count is at least 1 here, so the shift is 0 to 6: 30, 60, 120, 240, 480, 960, then 1920
  // cut to 1800.
  std::uint64_t wait = std::min<std::uint64_t>(30ull << (n - 1), 1800);
  if (retry_after && !retry_after->empty()) {
    // "0" waits 1 second and "7200" waits 3600; text that isn't a number keeps the doubled wait.
    if (auto given = retry_after_seconds(*retry_after)) wait = std::clamp<std::uint64_t>(*given, 1, 3600);
  }
  state.blocked_until = now + std::chrono::seconds(wait);
}

}  // namespace qim_app_shared::core::wellbeing
