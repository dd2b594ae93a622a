#pragma once
// The analytics ledger: the installation's client id, the events not yet
// sent, the keys of sent one-time events and the session bookkeeping.
// Stored as one compact JSON object with the keys in field order.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "base/error.h"

namespace qim_app_shared::analytics {

struct PendingEvent {
  std::string id;  // random UUID, new for every event
  std::string name;
  std::string screen;  // screen_opened only
  std::string key;     // de-duplication key; empty for repeatable events
  std::uint64_t timestamp_micros = 0;
  std::uint64_t session_id = 0;
  std::uint64_t engagement_time_msec = 0;
  std::string account_uuid;

  bool operator==(const PendingEvent&) const = default;
};

struct DesktopLedger {
  std::string client_id;
  std::deque<PendingEvent> pending;  // oldest first, at most kMaxPending
  std::deque<std::string> sent_keys;  // oldest first, at most kMaxSentKeys
  std::string account_uuid;
  std::uint64_t session_id = 0;  // Unix seconds at the session's first event
  std::uint64_t last_event_micros = 0;

  bool operator==(const DesktopLedger&) const = default;
};

inline constexpr std::size_t kMaxPending = 512;
inline constexpr std::size_t kMaxSentKeys = 1024;

std::string write_ledger_record(const DesktopLedger& ledger);
/// Fails on a missing `client_id`, `pending` or `sent_keys`, a pending event
/// without `id`, `name` or `screen`, a repeated key or malformed JSON.
qim::Result<DesktopLedger> read_ledger_record(std::string_view bytes);

}  // namespace qim_app_shared::analytics
