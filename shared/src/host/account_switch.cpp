/*
 * Drops one account's state before the next account is recorded as seen. The comparison, the
 * resets and the update of the memory happen in a single call, so repeated calls with the same
 * account do nothing.
 */
#include "host/account_switch.h"

namespace qim_app_shared::host {

bool AccountMemory::differs(const std::optional<std::string>& account) const {
  if (!account) return m_seen != Seen::SignedOut;
  return m_seen != Seen::Account || m_key != *account;
}

void AccountMemory::remember(const std::optional<std::string>& account) {
  m_seen = account ? Seen::Account : Seen::SignedOut;
  m_key = account.value_or(std::string());
}

bool account_switch_reset(AccountMemory& memory, AccountBoundState& state, const std::optional<std::string>& account) {
  if (!memory.differs(account)) return false;
  for (const auto& reset : state.resets) reset();
  state.calendar_change_mark = false;
  state.external_refresh_mark = false;
  {
    std::lock_guard lock(state.selection_mutex);
    state.selection = {};
  }
  state.last_sync_started.reset();
  state.shown_projection.reset();
  state.requested_projection.reset();
  state.external_sync_ok = false;
  // Counting up, say from 4 to 5, means a timer that still holds 4 no longer matches.
  state.external_sync_timer.fetch_add(1);
  // A fresh set, not a cleared one: the old account's buckets go with it.
  std::unordered_set<std::string>().swap(state.seen_changes);
  // Comes last: if a reset throws, the change still counts as pending on the next call.
  memory.remember(account);
  return true;
}

}  // namespace qim_app_shared::host
