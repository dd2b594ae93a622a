#include "core/wellbeing/controller_hooks.h"

#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::core::wellbeing {
namespace {

void drop_dialog_task(std::optional<PendingDialogTask>& task) {
  if (task && task->invalidate) task->invalidate();
  task.reset();
}

bool dialog_task_waiting(const std::optional<PendingDialogTask>& task) {
  return task && task->has_result && task->has_result();
}

bool first_mutation_ready(const WellbeingControllerState& s) {
  return s.outbox_journal && s.outbox_journal->generation == s.model.generation &&
         !s.outbox_journal->pending.empty() && s.outbox_journal->pending.front().state == PendingState::Ready;
}

// Which load the next frame would start, short of its slot being free.
bool load_wanted(const WellbeingControllerState& s) {
  if (s.needs_bootstrap || s.model.coverage.catalogue_dirty) return true;
  switch (s.section) {
    case WellbeingSection::Habits:
      if (s.catalogue_paging || !s.load_queue.empty()) return true;
      break;
    case WellbeingSection::Journal:
      if (s.journal.dirty || s.journal.has_more || !s.journal.loaded) return true;
      break;
    case WellbeingSection::Affirmations:
      if (s.affirmations.affirmations_dirty || !s.affirmations.view) return true;
      break;
  }
  return wellbeing_refresh_due(s);
}

}  // namespace

void run_window_planner(WellbeingControllerState& state) {
  if (state.window_planner) state.window_planner(state);
}

void wellbeing_controller_open(const WellbeingPageHandles& handles, WellbeingView chosen) {
  bool habits = false;
  {
    std::lock_guard lock(handles.state->mutex);
    auto& s = handles.state->state;
    habits = s.section == WellbeingSection::Habits;
    // A range chosen off the habits' page is the journal's alone: the habits
    // keep the view their model was loaded for.
    WellbeingView& range = habits ? s.view : s.journal_view;
    if (chosen == range && !(s.section == WellbeingSection::Journal && s.journal.reset_on_reopen)) return;
    range = chosen;
    s.journal = {};
    if (habits) {
      s.model = wellbeing_model_new();
      s.cache_loaded = false;
      s.cache_usable = false;
      s.catalogue_uuids.reset();
      s.refresh_requested_at.reset();
      s.boundary_deadline.reset();
    }
  }
  if (habits) {
    // Slots are reset with the state unlocked: a slot's lock never waits
    // inside the state's.
    handles.cache->reset();
    handles.request->reset();
    kd_sockets::wake_ui();
    std::lock_guard lock(handles.state->mutex);
    auto& s = handles.state->state;
    s.in_flight_load.reset();
    s.retry_load.reset();
    s.retry_after.reset();
    s.load_queue.clear();
    s.seen_cursors.clear();
  }
  wellbeing_controller_mark_open(*handles.state);
  if (habits) {
    std::lock_guard lock(handles.state->mutex);
    handles.state->state.model_dirty = false;
  }
}

void wellbeing_controller_mark_open(WellbeingControllerCell& cell) {
  {
    std::lock_guard lock(cell.mutex);
    auto& s = cell.state;
    s.needs_bootstrap = !(s.cache_usable && !s.model.sync_cursor.empty());
    s.refresh_wanted = true;
    s.refresh_requested_at = s.now();
    if (s.retry_load) s.needs_bootstrap = false;
    s.journal.dirty = true;
    s.affirmations.affirmations_dirty = true;
    s.error_text.clear();
    s.cache_error.clear();
    s.model_dirty = true;
    s.outbox_may_run = true;
    if (s.outbox_error &&
        (s.outbox_error->cause == OutboxFailure::Storage || s.outbox_error->cause == OutboxFailure::InvalidJournal)) {
      s.outbox_writable = false;
    }
    s.outbox_error.reset();
    s.windows_planned = false;
    run_window_planner(s);
    ++s.revision;
  }
  kd_sockets::wake_ui();
}

void mark_wellbeing_sync_dirty(WellbeingControllerCell& cell) {
  {
    std::lock_guard lock(cell.mutex);
    auto& s = cell.state;
    if (s.model.generation.empty()) return;
    s.refresh_wanted = true;
    s.refresh_requested_at = s.now();
    if (s.model.sync_cursor.empty()) s.needs_bootstrap = true;
  }
  kd_sockets::wake_ui();
}

void invalidate_wellbeing_controller(const WellbeingPageHandles& handles) {
  handles.request->reset();
  handles.outbox->reset();
  handles.cache->reset();
  kd_sockets::wake_ui();
  std::lock_guard lock(handles.state->mutex);
  auto& s = handles.state->state;
  drop_dialog_task(s.checkin_target);
  drop_dialog_task(s.habit_manage_pending);
  WellbeingControllerState fresh;
  fresh.revision = s.revision + 1;
  fresh.clock = std::move(s.clock);
  fresh.window_planner = std::move(s.window_planner);
  s = std::move(fresh);
}

bool wellbeing_refresh_due(const WellbeingControllerState& s) {
  return !s.model.sync_cursor.empty() && s.model.catalogue_complete && !s.catalogue_paging &&
         s.passed(s.retry_after) && s.refresh_requested_at && s.now() >= *s.refresh_requested_at;
}

bool wellbeing_frame_pump(const WellbeingPageHandles& handles, WellbeingPageKind page,
                          const std::function<bool()>& detail_page_due) {
  std::lock_guard lock(handles.state->mutex);
  auto& s = handles.state->state;
  if (page == WellbeingPageKind::Other) {
    drop_dialog_task(s.habit_manage_pending);
    return false;
  }
  const bool busy = handles.request->in_flight() || handles.outbox->in_flight() || handles.cache->in_flight();
  const bool retry_passed = s.passed(s.retry_after);
  if (handles.request->has_result()) return true;
  // A detail page waiting for its habit asks for frames only while no load
  // runs; otherwise frames would spin for as long as that load takes.
  if (!busy && s.detail_target && !s.detail_loaded && s.error_text.empty() && retry_passed) return true;
  if (dialog_task_waiting(s.checkin_target) || dialog_task_waiting(s.habit_manage_pending) ||
      handles.outbox->has_result() || handles.cache->has_result()) {
    return true;
  }
  if (!busy) {
    if (!s.account.empty() && !s.cache_loaded) return true;
    if (s.model_dirty && !s.model.generation.empty() && s.cache_error.empty()) return true;
    if (s.outbox_may_run && s.passed(s.outbox_retry_after) && !s.model.generation.empty() && first_mutation_ready(s)) {
      return true;
    }
    if (retry_passed && s.boundary_deadline && s.now() >= *s.boundary_deadline) return true;
    if (s.retry_load && retry_passed) return true;
    if (s.error_text.empty() && retry_passed && load_wanted(s)) return true;
  }
  if (page == WellbeingPageKind::HabitDetail && detail_page_due && detail_page_due()) return true;
  return false;
}

}  // namespace qim_app_shared::core::wellbeing
