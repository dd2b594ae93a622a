/*
 * Decides whether an event joins the queue and which session it belongs to. Checks for a repeated
 * key and a full queue come first, so a refused event leaves the session fields untouched.
 */
#include "analytics/ledger_append.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "core/kdSockets/uuid.h"

namespace qim_app_shared::analytics {

void ledger_append_event(DesktopLedger& ledger, std::string name, std::string screen,
                         std::string key, std::string account_uuid, std::uint64_t now_micros) {
  if (!key.empty()) {
    if (std::find(ledger.sent_keys.begin(), ledger.sent_keys.end(), key) != ledger.sent_keys.end()) return;
    if (std::any_of(ledger.pending.begin(), ledger.pending.end(),
                    [&](const PendingEvent& e) { return e.key == key; })) {
      return;
    }
  }
  if (ledger.pending.size() >= kMaxPending) {
    // The oldest event without a key makes room. Keyed events are never evicted, since each stands
    // for something reported once.
    auto repeatable = std::find_if(ledger.pending.begin(), ledger.pending.end(),
                                   [](const PendingEvent& e) { return e.key.empty(); });
    if (repeatable == ledger.pending.end()) return;
    ledger.pending.erase(repeatable);
  }
  // A clock that stepped back counts as a gap of 0, so the session goes on.
  std::uint64_t gap = now_micros > ledger.last_event_micros ? now_micros - ledger.last_event_micros : 0;
  bool same_session = gap <= kSessionGapMicros;
  if (ledger.session_id == 0 || !same_session) {
    std::uint64_t next = ledger.session_id == std::numeric_limits<std::uint64_t>::max()
                             ? ledger.session_id
                             : ledger.session_id + 1;
    // Taking at least the old id plus one keeps ids growing: a second session within second 1,000
    // gets 1,001.
    ledger.session_id = std::max(now_micros / 1'000'000, next);
  }
  // A gap of 2.5 s gives 2,500 ms, and one of 40 s is capped at 10,000.
  std::uint64_t engagement = same_session ? std::clamp<std::uint64_t>(gap / 1000, 1, 10'000) : 1;
  ledger.last_event_micros = now_micros;
  ledger.pending.push_back(PendingEvent{
      .id = core::kd_sockets::uuid_v4(),
      .name = std::move(name),
      .screen = std::move(screen),
      .key = std::move(key),
      .timestamp_micros = now_micros,
      .session_id = ledger.session_id,
      .engagement_time_msec = engagement,
      .account_uuid = std::move(account_uuid),
  });
}

std::uint64_t unix_now_micros() {
  auto since = std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  return since > 0 ? static_cast<std::uint64_t>(since) : 0;
}

}  // namespace qim_app_shared::analytics
