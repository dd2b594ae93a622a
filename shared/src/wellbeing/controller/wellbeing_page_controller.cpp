/*
 * Drives the wellbeing page by polling: each run of run_wellbeing_page picks up what its tasks
 * have finished and returns early while an earlier stage is still open. The cache must be loaded
 * before the outbox, and the outbox before any read goes out. For a read, plan_wellbeing_request
 * chooses it and consumes the flag that asked for it, plan_under_lock adds the generation and
 * receipt, and start_request moves it all into a spawned task. The state is shared through the
 * handles and used under its mutex, which is released before a slot is started here.
 */
#include "wellbeing/controller/wellbeing_page_controller.h"

#include <mutex>

#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/runtime_services.h"
#include "core/wellbeing/controller_hooks.h"
#include "core/wellbeing/journal_loads.h"
#include "core/wellbeing/load_requests.h"
#include "core/wellbeing/model_installation.h"
#include "core/wellbeing/window_plan.h"
#include "wellbeing/controller/mutation_scope.h"
#include "wellbeing/controller/outbox_steps.h"
#include "wellbeing/controller/request_results.h"
#include "wellbeing/controller/task_slot_status.h"
#include "vantrel_app/native/future.h"
#include "core/wellbeing/unusable_reply_code.h"

namespace qim_app_shared::pages::wellbeing_controller {

using core::wellbeing::kUnusableReplyCode;

namespace wb = core::wellbeing;
namespace kc = core::kd_core;
namespace load = wb::load;

namespace {

// Another user or another sign-in: the state starts over for the session.
void follow_session(const wb::WellbeingPageHandles& handles, const kc::SessionSnapshot& session) {
  {
    // The account alone is not enough to compare: the same user signing in again has a new
    // sign_in_generation and must not continue with the old state.
    std::lock_guard lock(handles.state->mutex);
    auto& s = handles.state->state;
    if (!s.window_planner) s.window_planner = wb::plan_wellbeing_windows;
    if (s.account == session.user_uuid && s.sign_in_generation == session.sign_in_generation) return;
  }
  wb::invalidate_wellbeing_controller(handles);
  std::lock_guard lock(handles.state->mutex);
  auto& s = handles.state->state;
  // Written after the reset, so that the new identity is not cleared along with the old state.
  // From the next run on, the comparison above matches and nothing is reset.
  s.account = session.user_uuid;
  s.sign_in_generation = session.sign_in_generation;
}

// Takes the result of a load or a save, since both use the same slot. The state changes only if
// there was a result.
void take_cache_result(const wb::WellbeingPageHandles& handles) {
  auto taken = handles.cache->take_result();
  if (!taken) return;
  std::lock_guard lock(handles.state->mutex);
  auto& s = handles.state->state;
  // Set on failure too: a cache that cannot be read must not keep the page from asking the
  // service.
  s.cache_loaded = true;
  if (!*taken) {
    // A stored error also ends saving, because start_cache_save_if_due returns while cache_error
    // is set.
    s.cache_error = taken->error();
    ++s.revision;
  } else if (taken->value() && !s.cache_usable && s.model.generation.empty()) {
    // The cache never overwrites what the service has already answered.
    wb::apply_cached_model(s, std::move(*taken->value()));
  }
}

void start_cache_load(const wb::WellbeingPageHandles& handles, const std::string& user_uuid) {
  auto view = wb::WellbeingView::Today;
  {
    std::lock_guard lock(handles.state->mutex);
    view = handles.state->state.view;
  }
  auto generation = handles.cache->start("");
  // A refused start needs no clean-up: cache_loaded is still false, so a later run tries again.
  if (!generation) return;
  // The task gets its own copies of the slot handle, user and view, so it does not depend on the
  // caller's references or on the state's lock.
  core::kd_sockets::spawn_task([slot = handles.cache, g = *generation, user = user_uuid, view] {
    wb::load_wellbeing_cache_task(slot, g, user, wb::wellbeing_view_name(view));
  });
}

// Saves a copy of the model, so the task can write it while the page goes on changing the
// original. It does nothing before the model has a generation, that is, before there is anything
// worth keeping.
void start_cache_save_if_due(const wb::WellbeingPageHandles& handles) {
  std::string owner;
  auto view = wb::WellbeingView::Today;
  wb::WellbeingCache copy;
  {
    std::lock_guard lock(handles.state->mutex);
    auto& s = handles.state->state;
    if (!s.model_dirty || !s.cache_error.empty() || s.model.generation.empty()) return;
    // Cleared under the same lock that guards the copy. A change made while the save runs sets the
    // flag again and gets a save of its own.
    s.model_dirty = false;
    owner = s.account;
    view = s.view;
    copy = s.model;
  }
  auto generation = handles.cache->start("");
  if (!generation) {
    std::lock_guard lock(handles.state->mutex);
    // The copy was never handed to a task, so the model still counts as unsaved.
    handles.state->state.model_dirty = true;
    return;
  }
  core::kd_sockets::spawn_task([slot = handles.cache, g = *generation, owner = std::move(owner), view,
                                copy = std::move(copy)]() mutable {
    wb::save_wellbeing_cache_task(slot, g, std::move(owner), wb::wellbeing_view_name(view), std::move(copy));
  });
}

struct PlannedRequest {
  wb::WellbeingLoad load;
  std::string generation;
  std::string receipt;
  std::shared_ptr<const wb::WellbeingClock> clock;
};

std::optional<PlannedRequest> plan_under_lock(const wb::WellbeingPageHandles& handles) {
  std::lock_guard lock(handles.state->mutex);
  auto& s = handles.state->state;
  auto next = plan_wellbeing_request(s);
  if (!next) return std::nullopt;
  // The receipt of the journal's last write goes first; the model's own receipt is used when there
  // is no journal or no write receipt in it.
  std::string receipt = s.outbox_journal && !s.outbox_journal->last_write_receipt.empty()
                            ? s.outbox_journal->last_write_receipt
                            : s.model.receipt;
  // A copy is kept because the load itself moves into the task. start_request needs it to record a
  // failure if the slot refuses.
  s.in_flight_load = *next;
  // A Bootstrap without a sync position names no generation: after the
  // service moved to a new one, naming the old one would be refused forever.
  std::string generation = std::holds_alternative<load::Bootstrap>(*next) && s.model.sync_cursor.empty()
                               ? std::string()
                               : s.model.generation;
  return PlannedRequest{std::move(*next), std::move(generation), std::move(receipt), s.clock};
}

// Starts the read that plan_under_lock has already marked as in flight. Planning has consumed the
// request by then, so a refused start must be recorded as a failure or the read would be lost.
void start_request(const wb::WellbeingPageHandles& handles, const kc::SessionSnapshot& session,
                   PlannedRequest planned) {
  auto generation = handles.request->start("");
  if (!generation) {
    // A slot that refuses counts as a read without an answer.
    std::lock_guard lock(handles.state->mutex);
    auto& s = handles.state->state;
    auto in_flight = std::move(s.in_flight_load);
    s.in_flight_load.reset();
    if (in_flight) {
      apply_request_failure(s, std::move(*in_flight), wb::LoadFailure{wb::LoadFailureCause::Connection, {}});
    }
    s.cache_usable = true;
    ++s.revision;
    return;
  }
  core::kd_sockets::spawn_task([slot = handles.request, g = *generation, planned = std::move(planned),
                                session]() mutable {
    // The requests run to their end on the spawned task's thread, so the UI thread does not wait
    // for them.
    qim::vantrel_app::native::block_on(wb::run_wellbeing_requests_task(
        slot, g, std::move(planned.load), std::move(planned.generation), std::move(planned.receipt),
        std::move(session), std::move(planned.clock)));
  });
}

// Takes the queued retry together with its wait and its error. Without a retry it changes nothing,
// so an error on show stays there.
std::optional<wb::WellbeingLoad> take_queued(wb::WellbeingControllerState& s) {
  if (!s.retry_load) return std::nullopt;
  auto queued = std::move(s.retry_load);
  // Moving out of an optional leaves it engaged, so without the reset the same retry would be sent
  // again.
  s.retry_load.reset();
  s.retry_after.reset();
  s.error_text.clear();
  return queued;
}

// Chooses the read for the section on show, after everything more urgent has been ruled out. Reads
// queued for Habits therefore wait while Journal or Affirmations is open.
std::optional<wb::WellbeingLoad> section_request(wb::WellbeingControllerState& s) {
  switch (s.section) {
    case wb::WellbeingSection::Journal: {
      // An empty from_date means that no query has been made yet. It is derived from the view once
      // and marked dirty, so that the first page is asked for.
      if (s.journal.query.from_date.empty()) {
        auto query = wb::journal_load_for_view(s);
        if (!query) {
          s.error_text = kUnusableReplyCode;
          return std::nullopt;
        }
        s.journal.query = *query;
        s.journal.dirty = true;
      }
      auto step = wb::next_journal_load(s.journal);
      if (auto* error = std::get_if<std::string>(&step)) {
        s.error_text = *error;
        return std::nullopt;
      }
      if (auto* reflections = std::get_if<load::Reflections>(&step)) return *reflections;
      return std::nullopt;
    }
    case wb::WellbeingSection::Affirmations:
      if (s.affirmations.affirmations_dirty || !s.affirmations.view) {
        // Cleared on sending, not on arrival: a change made while the read is out marks the view
        // dirty again.
        s.affirmations.affirmations_dirty = false;
        return load::Affirmations{};
      }
      return std::nullopt;
    case wb::WellbeingSection::Habits: {
      if (s.load_queue.empty()) return std::nullopt;
      auto front = std::move(s.load_queue.front());
      s.load_queue.pop_front();
      return front;
    }
  }
  return std::nullopt;
}

}  // namespace

// Each call may use up a flag, cursor or queue entry, so the result has to be sent or recorded;
// asking twice can give two different reads. The order of the checks is the priority of the reads,
// and a running retry wait holds back all of them, even the day boundary.
std::optional<wb::WellbeingLoad> plan_wellbeing_request(wb::WellbeingControllerState& s) {
  if (!s.passed(s.retry_after)) return std::nullopt;
  if (s.boundary_deadline && s.now() >= *s.boundary_deadline) {
    // The deadline is used up here, or each later call would uncover the same days again.
    s.boundary_deadline.reset();
    const wb::DateRange days{wb::local_date(*s.clock, -2), wb::local_date(*s.clock, 2)};
    for (const auto& habit : s.model.order) wb::invalidate_habit_coverage(s.model.coverage, habit, days);
    s.model_dirty = true;
    s.needs_bootstrap = true;
    // Must come before the error check below, which would otherwise keep the new day's Bootstrap
    // from going out.
    s.error_text.clear();
  }
  // While an error is shown nothing is read on the controller's own account; only a queued retry
  // may go out, and it clears the error.
  if (!s.error_text.empty()) return take_queued(s);
  if (auto queued = take_queued(s)) return queued;
  if (s.needs_bootstrap || !s.cache_usable) {
    s.needs_bootstrap = false;
    return load::Bootstrap{s.view};
  }
  if (s.detail_target && !s.detail_loaded) return load::Habit{*s.detail_target};
  if (wb::wellbeing_refresh_due(s)) {
    s.refresh_requested_at.reset();
    s.refresh_wanted = false;
    return load::Sync{s.model.sync_cursor};
  }
  if (s.model.coverage.catalogue_dirty && !s.catalogue_uuids) {
    // The empty set marks a catalogue pass as begun, so the still dirty catalogue does not ask for
    // its first page again.
    s.catalogue_uuids.emplace();
    return load::HabitPage{};
  }
  if (s.catalogue_paging && !s.model.catalogue_complete) {
    s.catalogue_paging = false;
    const std::string& cursor = s.model.catalogue_cursor;
    // insert reports false for a cursor already followed. With pages "h1", "h2", "h1" the third is
    // refused, which stops an endless round; an empty cursor on an incomplete catalogue is just as
    // unusable.
    if (!cursor.empty() && s.seen_cursors.insert(cursor).second) return load::HabitPage{cursor};
    s.error_text = kUnusableReplyCode;
    return std::nullopt;
  }
  return section_request(s);
}

void run_wellbeing_page(const wb::WellbeingPageHandles& handles) {
  const kc::SessionSnapshot session = kc::current_session_snapshot();
  if (!session.signed_in()) {
    bool owned = false;
    {
      std::lock_guard lock(handles.state->mutex);
      owned = !handles.state->state.account.empty();
    }
    // Only a state that belongs to an account is reset when nobody is signed in.
    if (owned) wb::invalidate_wellbeing_controller(handles);
    return;
  }
  follow_session(handles, session);

  // Taken before cache_loaded is read, so a load that has just finished lets this same run go on.
  take_cache_result(handles);
  bool cache_loaded = false;
  bool outbox_reported = false;
  {
    std::lock_guard lock(handles.state->mutex);
    cache_loaded = handles.state->state.cache_loaded;
  }
  if (!cache_loaded) {
    if (!handles.cache->in_flight()) start_cache_load(handles, session.user_uuid);
    return;
  }

  apply_outbox_report(handles);
  // While the outbox task runs nothing else is applied or started: its
  // report may change what a read would answer for.
  if (handles.outbox->in_flight()) return;
  {
    std::lock_guard lock(handles.state->mutex);
    outbox_reported = handles.state->state.outbox_writable;
  }
  if (!outbox_reported) return start_outbox_load(handles, session);
  if (resend_outbox_if_due(handles, session)) return;

  apply_request_outcome(handles);
  {
    std::lock_guard lock(handles.state->mutex);
    auto& s = handles.state->state;
    s.write_block = outbox_write_block(s);
  }
  // A save comes before the next read: once started it makes the controller busy, and the check
  // below puts the read off to a later run.
  if (!handles.cache->in_flight()) start_cache_save_if_due(handles);
  if (wellbeing_any_task_busy(handles)) return;
  if (auto planned = plan_under_lock(handles)) start_request(handles, session, std::move(*planned));
}

// Looks only at moments the clock can bring about. With a retry due in 30 seconds and the day
// boundary in two hours, the answer is the retry.
std::optional<wb::Instant> wellbeing_next_wake(const wb::WellbeingPageHandles& handles) {
  if (wellbeing_any_task_busy(handles)) return std::nullopt;
  std::lock_guard lock(handles.state->mutex);
  const auto& s = handles.state->state;
  std::optional<wb::Instant> best;
  auto consider = [&best](const std::optional<wb::Instant>& at) {
    if (at && (!best || *at < *best)) best = at;
  };
  consider(s.retry_after);
  const auto& journal = s.outbox_journal;
  // Only the first pending entry counts: if it is not Ready, the entries behind it give no reason
  // to wake.
  if (s.outbox_may_run && journal && !journal->pending.empty() &&
      journal->pending.front().state == wb::PendingState::Ready) {
    consider(s.outbox_retry_after);
  }
  // A refresh cannot be sent during a retry wait, an error, or an unfinished catalogue, or without
  // a cursor, so waking for it then would achieve nothing.
  if (!s.retry_after && s.error_text.empty() && !s.model.sync_cursor.empty() && s.model.catalogue_complete &&
      !s.catalogue_paging) {
    consider(s.refresh_requested_at);
  }
  consider(s.boundary_deadline);
  return best;
}

}  // namespace qim_app_shared::pages::wellbeing_controller
