#pragma once
// Everything the wellbeing page controller knows between frames, in one
// record behind one mutex shared by the host, the page controller, the
// wellbeing dialogs and the hooks; and the handles the host gives them.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/wellbeing/cache_store.h"
#include "core/wellbeing/client.h"
#include "core/wellbeing/journal.h"
#include "core/wellbeing/load_failure.h"
#include "core/wellbeing/outbox.h"
#include "core/wellbeing/outbox_failure.h"
#include "core/wellbeing/section_records.h"
#include "core/wellbeing/wellbeing_cache.h"
#include "core/wellbeing/wellbeing_clock.h"
#include "core/wellbeing/wellbeing_load.h"
#include "core/wellbeing_choice/wellbeing_choice.h"

namespace qim_app_shared::core::wellbeing {

using Instant = WellbeingClock::Instant;

struct ReflectionJournalState {
  load::Reflections query;
  std::vector<std::string> dates;  // the keys of `reflections`, in key order
  std::string next_cursor;
  std::map<std::string, ReflectionMarker> reflections;
  std::set<std::string> seen_cursors;
  bool loaded = false;
  bool dirty = false;
  bool has_more = false;
  bool complete = false;
  bool reset_on_reopen = false;
  bool operator==(const ReflectionJournalState&) const = default;
};

/// A dialog's background load the controller must be able to abandon (the
/// check-in context, the habit-manage load); their pages fill these in.
struct PendingDialogTask {
  std::function<void()> invalidate;
  std::function<bool()> has_result;
  std::shared_ptr<void> detail;  // what the dialog keeps about the load
};

/// Why the outbox holds every new write back: a journal of another
/// generation that still has entries ("219903"), or a head entry put under
/// review (its response code). Cleared once the entry is discarded.
struct WriteBlock {
  std::string code;
  std::string operation_uuid;
  bool operator==(const WriteBlock&) const = default;
};

struct WellbeingControllerState {
  // Scope and revision.
  std::string account;
  std::uint64_t sign_in_generation = 0;
  std::uint64_t revision = 0;
  // Page selection.
  WellbeingView view = WellbeingView::Today;  // the habits' range
  // The journal's range, chosen on the journal's own page, so that a range
  // picked for it leaves the habit grids as they are.
  WellbeingView journal_view = WellbeingView::Today;
  WellbeingSection section = WellbeingSection::Habits;
  // Model and cache.
  WellbeingCache model;
  bool cache_loaded = false;
  bool cache_usable = false;
  bool model_dirty = false;
  std::string cache_error;
  // Sections.
  AffirmationSectionState affirmations;
  ReflectionJournalState journal;
  std::optional<PendingDialogTask> checkin_target;
  std::optional<PendingDialogTask> habit_manage_pending;
  /// The overlay of the open check-in or habit-manage dialog; neither opens
  /// while it names an open overlay.
  std::optional<std::uint64_t> open_dialog;
  // Loads.
  std::deque<WellbeingLoad> load_queue;
  std::optional<WellbeingLoad> in_flight_load;
  std::optional<WellbeingLoad> retry_load;
  std::optional<std::string> detail_target;
  bool detail_loaded = false;
  bool needs_bootstrap = false;
  bool catalogue_paging = false;
  bool windows_planned = false;
  std::set<std::string> seen_cursors;
  std::optional<std::vector<std::string>> catalogue_uuids;
  /// Every habit the model's order has held, numbered 1, 2, ... by first appearance.
  std::map<std::string, std::uint64_t> known_habits;
  /// Habits whose card grid the user swiped to the year (true) or back (false).
  std::map<std::string, bool> habit_year_view;
  // Errors, back-off and refresh.
  std::string error_text;
  /// Why the last read failed, until one goes through.
  std::optional<LoadFailure> last_load_failure;
  std::uint32_t load_failures = 0;
  std::optional<Instant> retry_after;
  bool refresh_wanted = false;
  std::optional<Instant> refresh_requested_at;
  std::optional<Instant> boundary_deadline;
  // Outbox.
  std::optional<MutationJournal> outbox_journal;
  bool outbox_writable = false;
  bool outbox_may_run = false;
  /// Why the outbox held the last write back, until a run goes through.
  std::optional<OutboxError> outbox_error;
  std::uint32_t outbox_failures = 0;
  std::optional<Instant> outbox_retry_after;
  std::deque<std::string> finished_operations;
  std::optional<WriteBlock> write_block;

  /// The controller's clock; kept across resets.
  std::shared_ptr<const WellbeingClock> clock = system_wellbeing_clock();
  /// Plans the Windows loads of the habit list into `load_queue`; the page
  /// controller installs it, and no plan is made without one. Kept across resets.
  std::function<void(WellbeingControllerState&)> window_planner;

  Instant now() const { return clock->now(); }
  /// True when `at` is unset or reached.
  bool passed(const std::optional<Instant>& at) const { return !at || now() >= *at; }
};

/// The state behind its mutex.
struct WellbeingControllerCell {
  std::mutex mutex;
  WellbeingControllerState state;
};

/// The request task's outcome: the load it ran with the gate's reply, or
/// the error text "219910" (not buildable) or "connection" (no reply).
struct WellbeingLoadOutcome {
  WellbeingLoad load;
  tl::expected<GateReply, LoadFailure> reply;
};
using RequestSlot = client_task::TaskSlot<WellbeingLoadOutcome, LoadFailure>;

struct WellbeingPageHandles {
  std::shared_ptr<WellbeingControllerCell> state = std::make_shared<WellbeingControllerCell>();
  std::shared_ptr<RequestSlot> request = std::make_shared<RequestSlot>();
  std::shared_ptr<OutboxSlot> outbox = std::make_shared<OutboxSlot>();
  std::shared_ptr<CacheSlot> cache = std::make_shared<CacheSlot>();
};

/// Runs the installed window planner, if any.
void run_window_planner(WellbeingControllerState& state);

}  // namespace qim_app_shared::core::wellbeing
