#pragma once
// Adding one event to the ledger: one-time events are kept from repeating,
// the queue is bounded, and sessions and engagement time follow the gaps
// between events.

#include <cstdint>
#include <string>

#include "analytics/desktop_ledger.h"

namespace qim_app_shared::analytics {

/// A gap longer than this opens a new session.
inline constexpr std::uint64_t kSessionGapMicros = 1'800'000'000;

/// Appends an event recorded at `now_micros` (microseconds since 1970 UTC),
/// or nothing when its key was sent or is pending, or when the queue is full
/// of keyed events.
void ledger_append_event(DesktopLedger& ledger, std::string name, std::string screen,
                         std::string key, std::string account_uuid, std::uint64_t now_micros);

/// Microseconds since 1970-01-01 UTC; 0 for a clock before 1970.
std::uint64_t unix_now_micros();

}  // namespace qim_app_shared::analytics
