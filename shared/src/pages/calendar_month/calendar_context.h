#pragma once
// The month page's shared state: small cells, each behind its own lock, that
// the per-frame controller, the result steps and the background tasks share.
// Nobody holds two cells at once; every access copies in or out.

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/locked_cell.h"
#include "core/calendar_store/calendar_handle.h"
#include "core/horlane/listing.h"
#include "core/horlane/sync_changes.h"
#include "core/kdSockets/client_task/task_slot.h"
#include "pages/calendar_month/event_results.h"
#include "pages/calendar_month/month_recovery.h"
#include "pages/calendar_month/month_window_result.h"

namespace qim_app_shared::pages::calendar_month {

using qim_app_shared::core::calendar_store::CalendarHandle;
using qim_app_shared::core::calendar_store::UtcTime;
using CalendarDate = qim::calendar_time::Date;
using core::horlane::SyncOutcome;


template <class T>
using Cell = std::shared_ptr<qim::LockedCell<T>>;

template <class T>
Cell<T> make_cell(T value = {}) {
  return std::make_shared<qim::LockedCell<T>>(std::move(value));
}

using MonthWindowSlot = client_task::TaskSlot<MonthWindowResult>;

using SyncSlot = client_task::TaskSlot<SyncOutcome>;

inline constexpr std::uint64_t kDefaultDebounceMs = 200;
inline constexpr std::uint32_t kDefaultPaddingMonths = 2;
/// How many locally changed event ids the page remembers.
inline constexpr std::size_t kChangedIdsKept = 64;

/// The cached calendar lists of one account and when their load last started.
struct CalendarListCache {
  std::optional<core::horlane::CalendarLists> lists;
  std::optional<UtcTime> load_started_at;
  std::string load_account;
  /// The reason the last load failed; cleared by the next load that succeeds.
  std::optional<std::string> load_failure;
};

struct CalendarContext {
  CalendarHandle store = CalendarHandle::create();
  Cell<CalendarListCache> calendar_lists = make_cell<CalendarListCache>();
  std::shared_ptr<core::horlane::CalendarListSlot> calendar_list_slot =
      std::make_shared<core::horlane::CalendarListSlot>();
  std::shared_ptr<MonthWindowSlot> window_slot = std::make_shared<MonthWindowSlot>();
  std::shared_ptr<SyncSlot> sync_slot = std::make_shared<SyncSlot>();
  Cell<std::string> sync_cursor = make_cell<std::string>();
  Cell<std::optional<UtcTime>> last_sync_start = make_cell<std::optional<UtcTime>>();
  Cell<std::optional<UtcTime>> sync_requested_at = make_cell<std::optional<UtcTime>>();
  Cell<std::optional<std::string>> context_key = make_cell<std::optional<std::string>>();
  Cell<std::deque<std::string>> changed_event_ids = make_cell<std::deque<std::string>>();
  Cell<std::uint64_t> change_count = make_cell<std::uint64_t>(0);
  Cell<bool> reload_requested = make_cell(false);
  Cell<std::optional<UtcTime>> reload_stamp = make_cell<std::optional<UtcTime>>();
  Cell<std::uint64_t> refresh_generation = make_cell<std::uint64_t>(0);
  Cell<std::int8_t> slide_direction = make_cell<std::int8_t>(0);
  Cell<std::uint64_t> debounce_ms = make_cell(kDefaultDebounceMs);
  Cell<std::uint32_t> padding_months = make_cell(kDefaultPaddingMonths);
  Cell<bool> sync_requested = make_cell(false);
  Cell<std::uint32_t> sync_failure_count = make_cell<std::uint32_t>(0);
  Cell<std::optional<UtcTime>> sync_not_before = make_cell<std::optional<UtcTime>>();
  Cell<std::uint32_t> failure_count = make_cell<std::uint32_t>(0);
  Cell<CalendarDate> anchor_date = make_cell<CalendarDate>();
  Cell<std::optional<std::string>> window_in_flight = make_cell<std::optional<std::string>>();

  // Outcomes of the editor's and the card's background work, taken by the poll.
  Cell<std::optional<SaveOutcome>> create_result = make_cell<std::optional<SaveOutcome>>();
  Cell<std::optional<SaveOutcome>> update_result = make_cell<std::optional<SaveOutcome>>();
  std::shared_ptr<EventDeleteSlot> event_delete_slot = std::make_shared<EventDeleteSlot>();
  std::shared_ptr<MonthRecoverySlot> recovery_slot = std::make_shared<MonthRecoverySlot>();
  /// Commands for the month widget, oldest first (see navigation.h).
  /// The localised title of the shown month, and whether the app bar has yet to take it.
  Cell<std::pair<std::string, bool>> month_title = make_cell<std::pair<std::string, bool>>();
  /// A tapped event waiting to be shown.
  Cell<std::optional<std::string>> detail_request = make_cell<std::optional<std::string>>();
  /// The user for whom the automatic check was last started.
  Cell<std::optional<std::string>> recovery_owner = make_cell<std::optional<std::string>>();
  /// The request ids of the changes waiting in the journal when it started.
  Cell<std::set<std::string>> recovery_seen = make_cell<std::set<std::string>>();
  /// When the automatic check next tries the changes the services could not
  /// take just now, and how many of its runs in a row left them so.
  Cell<std::optional<UtcTime>> recovery_retry_at = make_cell<std::optional<UtcTime>>();
  Cell<std::uint32_t> recovery_retries = make_cell<std::uint32_t>(0);
  /// The services' successes counted when that try was planned: one more,
  /// and the try is due at once.
  Cell<std::uint64_t> recovery_successes = make_cell<std::uint64_t>(0);
  /// The open unconfirmed-change dialogs by overlay id, each with the request
  /// id of the change it asks about: closed once that change no longer waits.
  Cell<std::map<std::uint64_t, std::string>> unconfirmed_dialogs = make_cell<std::map<std::uint64_t, std::string>>();
  /// What the store shows of the changes waiting in the journal: the
  /// journal's and the store's state it was last brought in line with, and
  /// the ids of the rows it shows for them.
  Cell<std::uint64_t> waiting_shown_version = make_cell<std::uint64_t>(0);
  Cell<std::uint64_t> waiting_shown_revision = make_cell<std::uint64_t>(0);
  Cell<std::set<std::string>> waiting_shown_ids = make_cell<std::set<std::string>>();

  // What the window load keeps between runs: its registration as a sync
  // client, the service's pacing hints and a generation that lets a newer
  // load overtake an older one.
  Cell<std::string> client_id = make_cell<std::string>();
  Cell<std::optional<std::string>> registered_key = make_cell<std::optional<std::string>>();
  Cell<std::uint64_t> load_generation = make_cell<std::uint64_t>(0);
  Cell<std::uint64_t> min_load_gap_ms = make_cell<std::uint64_t>(0);
  Cell<std::int32_t> month_radius = make_cell<std::int32_t>(0);

  // The saved copy: the account it was read for, and when the copy shown
  // was last brought up to date (none once the service's answer replaced it).
  Cell<std::optional<std::string>> copy_account = make_cell<std::optional<std::string>>();
  Cell<std::optional<UtcTime>> copy_shown_since = make_cell<std::optional<UtcTime>>();
  /// When the service's last window or sync landed: what the pages show was
  /// current then, should the services stop answering later.
  Cell<std::optional<UtcTime>> served_at = make_cell<std::optional<UtcTime>>();

  /// A fresh page state over `store`; the anchor is the first day of today's
  /// month in the store's zone.
  static std::shared_ptr<CalendarContext> create(CalendarHandle store = CalendarHandle::create());

  /// The current UTC time, from the store's clock (tests inject theirs there).
  UtcTime now() const { return store.clock().utc_now(); }
};

/// Returns every cell to its start value and drops the results of tasks
/// still running (their generations move on). The store, the calendar-list
/// cache and the anchor keep their values.
void reset_month_loading_state(CalendarContext& context);

}  // namespace qim_app_shared::pages::calendar_month
