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

/// What an external snapshot was built for: the display zone and the
/// external store's change count.
struct ProjectionKey {
  std::string zone;
  std::uint64_t change_count = 0;
  bool operator==(const ProjectionKey&) const = default;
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
  /// The external calendar step's account-bound cells: when the last sync
  /// started, the snapshot shown and the one being built, the last sync's
  /// outcome and the generation of the newest wake-up timer.
  std::optional<std::chrono::steady_clock::time_point> last_sync_started;
  std::optional<ProjectionKey> shown_projection;
  std::optional<ProjectionKey> requested_projection;
  bool external_sync_ok = false;
  std::atomic<std::uint64_t> external_sync_timer{0};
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
