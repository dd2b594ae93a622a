#pragma once
// State that belongs to one signed-in account is dropped whenever the
// account changes (sign-in, sign-out, switch), before anything of the new
// account is shown. The host remembers the account of the previous frame
// and resets once per change.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace qim_app_shared::host {

/// The account the host saw on its last frame: none yet, signed out, or a key.
class AccountMemory {
 public:
  /// True when `account` (none: signed out) differs from the remembered one;
  /// always true before the first frame.
  bool differs(const std::optional<std::string>& account) const;
  void remember(const std::optional<std::string>& account);

 private:
  enum class Seen : std::uint8_t { Nothing, SignedOut, Account };
  Seen m_seen = Seen::Nothing;
  std::string m_key;
};

/// A window of external calendar data: a tag (-1 none) and a value.
struct WindowKey {
  std::int16_t tag = -1;
  std::int64_t value = 0;
  bool operator==(const WindowKey&) const = default;
};

/// The calendar drawer's choice of visible calendars, for one account.
struct CalendarSelection {
  std::string account;
  std::map<std::string, bool> visible;
};

/// The host's account-bound state. Features whose slots or records belong to
/// the account register a reset for them.
struct AccountBoundState {
  bool calendar_change_mark = false;
  bool external_refresh_mark = false;
  std::mutex selection_mutex;
  CalendarSelection selection;
  std::optional<std::chrono::steady_clock::time_point> external_request_at;
  WindowKey external_synced;
  WindowKey external_syncing;
  bool external_outcome = false;
  std::atomic<std::uint64_t> external_generation{0};
  /// Change ids of realtime events already applied.
  std::unordered_set<std::string> seen_changes;
  /// Resets of account-bound task slots and page records, run in order; each
  /// returns true when it changed something the UI shows.
  std::vector<std::function<bool()>> resets;
};

/// Resets `state` when `account` differs from `memory`, then remembers it.
/// True when a reset ran.
bool account_switch_reset(AccountMemory& memory, AccountBoundState& state, const std::optional<std::string>& account);

}  // namespace qim_app_shared::host
