#pragma once
// The reminders page's state and the rules that page through the effective
// reminders: a fresh load of the whole window, next pages that must continue
// exactly where the rows end, and a reset when the account changes or the
// calendars change. UI thread only; the load reaches it through its slot.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/horlane/effective_reminders.h"
#include "core/kdSockets/client_task/task_slot.h"

namespace qim_app_shared::pages::reminders {

using core::horlane::EffectiveReminder;
using core::horlane::EffectiveRemindersPage;
using core::horlane::kReminderPageSize;

/// The window the page lists: 400 days.
inline constexpr std::int64_t kReminderWindowMs = 34'560'000'000;

/// The calendar-change counter and the realtime epoch the rows belong to.
using ChangeCounters = std::array<std::uint64_t, 2>;
ChangeCounters current_change_counters();

using RemindersSlot = client_task::TaskSlot<EffectiveRemindersPage>;

struct ReminderPageState {
  std::string owner;
  std::vector<EffectiveReminder> rows;
  std::string message;
  std::uint64_t total = 0;
  std::int64_t window_start_ms = 0;
  std::int64_t window_end_ms = 0;
  ChangeCounters valid_for{};
  ChangeCounters load_counters{};
  std::int64_t content_revision = 0;
  bool fresh_load = false;
  bool answers_reload = false;
  bool reload_requested = false;
  bool loaded = false;
};

struct ReminderPage {
  std::shared_ptr<ReminderPageState> state = std::make_shared<ReminderPageState>();
  std::shared_ptr<RemindersSlot> slot = std::make_shared<RemindersSlot>();
  /// The clock of the window (ms since the epoch); the system clock when empty.
  std::function<std::int64_t()> now_ms;
  /// The list's pull feedback, ended once the fresh load it asked for is applied.
  std::shared_ptr<std::atomic<bool>> pull_done;

  /// Drops the running load and empties the state.
  void refresh();
  /// The first page of a new window (`fresh`) or the next page.
  void start_load(bool fresh);
};

/// No row of `page` repeats a listed schedule (or the load starts afresh).
bool reminder_rows_are_new(const ReminderPageState& state, const std::vector<EffectiveReminder>& page);

/// One frame of the page for the signed-in `user`: resets for another user,
/// follows a calendar change, applies a finished page and starts the first
/// one. True when the list must be drawn again.
bool reminders_page_step(ReminderPage& page, const std::string& user, const ChangeCounters& counters);
/// More rows exist and paging has not stopped.
bool reminders_have_more(const ReminderPageState& state);
/// The list asks for more rows.
void reminders_page_load_more(ReminderPage& page);
/// Pull to refresh: a fresh load of the whole window (one while one runs).
void reminders_page_refresh_requested(ReminderPage& page);
/// The message, else "Loading reminders…" while loading, else "No upcoming reminders".
std::string reminders_status_line(const ReminderPage& page);

}  // namespace qim_app_shared::pages::reminders
