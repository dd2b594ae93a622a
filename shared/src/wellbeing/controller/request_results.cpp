/*
 * Applies the result of the page's one running read to the controller state. apply_request_outcome
 * takes the result, frees the in-flight slot and sorts out failures first: some are recorded for a
 * retry, some reset the plan or the sync position, and the rest go on as page errors. What remains
 * is handed on by the kind of load sent, to the sync, single habit, section or listing step. Those
 * steps run under the lock taken there and share error_text, load_queue, seen_cursors and the
 * model's coverage. The revision is raised where readers of the state should notice a change.
 */
#include "wellbeing/controller/request_results.h"

#include <algorithm>
#include <mutex>

#include "core/wellbeing/affirmation_reconciliation.h"
#include "core/wellbeing/habit_reconciliation.h"
#include "core/wellbeing/journal_loads.h"
#include "core/wellbeing/loaded_habit.h"
#include "core/wellbeing/model_installation.h"
#include "core/wellbeing/reflection_reconciliation.h"
#include "core/wellbeing/window_response_check.h"
#include "core/wellbeing/unusable_reply_code.h"

namespace qim_app_shared::pages::wellbeing_controller {

using core::wellbeing::kUnusableReplyCode;

namespace wb = core::wellbeing;
namespace load = wb::load;

namespace {


// These codes lead to reset_sync, which drops the sync cursor and asks for a bootstrap.
bool is_reset_code(const std::string& code) { return code == "219903" || code == "219905" || code == "219906"; }

// Planning is skipped while error_text is set, so a caller must store its error before calling
// this; the revision rises either way.
void finish(wb::WellbeingControllerState& s) {
  if (s.error_text.empty()) wb::run_window_planner(s);
  wb::note_known_habits(s);
  ++s.revision;
}

// A refusal's code, or a success without a body, becomes the page's error
// and the run finishes; true when there is no body to apply.
bool ended_without_body(wb::WellbeingControllerState& s, const wb::GateReply& reply) {
  if (reply.success && reply.outcome) return false;
  s.error_text = reply.success ? kUnusableReplyCode : reply.code;
  finish(s);
  return true;
}

// The sync position is no longer valid: everything is loaded again.
void reset_sync(wb::WellbeingControllerState& s) {
  // Coverage is withdrawn for each habit in the order list, without a date range, while the habits
  // themselves stay in the model until the bootstrap replies.
  for (const auto& habit : s.model.order) wb::invalidate_habit_coverage(s.model.coverage, habit, std::nullopt);
  s.model_dirty = true;
  s.model.sync_cursor.clear();
  s.needs_bootstrap = true;
  s.load_queue.clear();
  s.seen_cursors.clear();
  // A list collected from only some catalogue pages must not be completed with pages of the new
  // load.
  s.catalogue_uuids.reset();
  s.error_text.clear();
}

bool sync_reply_consistent(const wb::WellbeingResponse& body) {
  // The cursor has to agree in three places: sync_cursor, next_cursor and the sync section. The
  // section's complete flag must be the opposite of has_more, so has_more true with complete true
  // is refused. A sync brings invalidations only, hence records, cells or periods make it
  // unusable.
  if (body.sync_state != "current" || body.sync_cursor.empty() || body.sync_cursor != body.next_cursor) return false;
  auto sync = body.meta.sections.find("sync");
  if (sync == body.meta.sections.end() || sync->second.next_cursor != body.sync_cursor ||
      sync->second.complete == body.has_more) {
    return false;
  }
  return body.records.empty() && body.cells.empty() && body.periods.empty();
}

void apply_sync(wb::WellbeingControllerState& s, const wb::GateReply& reply, bool cleared_failure) {
  // Kept to tell at the end whether this sync changed the error; a successful sync does not clear
  // the text itself.
  const std::string remembered = s.error_text;
  if (!reply.success) {
    s.error_text = reply.code;
  } else if (!reply.outcome) {
    s.error_text = kUnusableReplyCode;
  } else if (const auto& body = *reply.outcome;
             body.generation != s.model.generation || body.sync_state == "resync_required") {
    // Another generation, or a service that lost our position: a full reload.
    wb::reset_for_bootstrap(s);
  } else if (!sync_reply_consistent(body)) {
    s.error_text = kUnusableReplyCode;
  } else {
    if (!body.invalidations.empty()) {
      // The old queue and cursors belong to the plan made before these invalidations, so they go
      // before the planner runs again.
      wb::apply_invalidations(s, body.invalidations);
      s.load_queue.clear();
      s.seen_cursors.clear();
      wb::run_window_planner(s);
    }
    // Moves forward only after the invalidations are applied; the error branches above keep the
    // old cursor, so the same changes can be asked for again.
    s.model.sync_cursor = body.sync_cursor;
    if (body.server_now_ms >= 1) s.model.server_now_ms = body.server_now_ms;
    s.model_dirty = true;
    // With more pages to come, or a refresh wanted meanwhile, the next sync is requested from now
    // on; otherwise the request is withdrawn.
    if (body.has_more || s.refresh_wanted) {
      s.refresh_requested_at = s.now();
    } else {
      s.refresh_requested_at.reset();
    }
  }
  // A sync that clears no failure, needs no bootstrap and leaves the error text alone does not
  // raise the revision, even if its cursor moved.
  if (cleared_failure || s.needs_bootstrap || s.error_text != remembered) ++s.revision;
}

void apply_habit(wb::WellbeingControllerState& s, const load::Habit& sent, const wb::GateReply& reply) {
  if (!s.detail_target || *s.detail_target != sent.habit_uuid) return;
  // Set before the reply is judged, so a refused or unusable reply also ends the wait of the
  // detail page.
  s.detail_loaded = true;
  if (!reply.success) {
    s.error_text = reply.code;
  } else if (!reply.outcome || !wb::decode_habits_response(s.model.generation, sent.habit_uuid, *reply.outcome)) {
    s.error_text = kUnusableReplyCode;
  } else {
    // One habit is no catalogue page: its paging must not touch the catalogue.
    wb::WellbeingResponse body = *reply.outcome;
    // Works on the copy, so the reply stays whole. The order is saved and put back for the same
    // reason: a reply with one habit must not decide the order of the list.
    wb::take_habits_section(body.meta.sections);
    const auto order = s.model.order;
    if (wb::reconcile_habits(s.model, body)) {
      s.model.order = order;
      s.model_dirty = true;
    } else {
      s.error_text = kUnusableReplyCode;
    }
  }
  ++s.revision;
}

// The caller sends only affirmation and reflection loads here; std::get below would throw for
// another kind.
void apply_section(wb::WellbeingControllerState& s, const wb::WellbeingLoad& sent, const wb::GateReply& reply) {
  if (ended_without_body(s, reply)) return;
  const auto& body = *reply.outcome;
  if (std::holds_alternative<load::Affirmations>(sent)) {
    auto section = body.meta.sections.find("affirmations");
    // A partial affirmations section is refused outright, as no step here would fetch the rest.
    if (section == body.meta.sections.end() || !section->second.complete) {
      s.error_text = kUnusableReplyCode;
    } else if (auto code = wb::reconcile_affirmations(s.affirmations, s.account, s.model.generation, body)) {
      s.error_text = *code;
    }
  } else if (body.generation != s.model.generation) {
    s.error_text = kUnusableReplyCode;
  } else if (auto code = wb::reconcile_reflections(s.journal, s.account, std::get<load::Reflections>(sent), body)) {
    s.error_text = *code;
  }
  ++s.revision;
}

void apply_catalogue(wb::WellbeingControllerState& s, const wb::WellbeingResponse& body) {
  s.catalogue_paging = !s.model.catalogue_complete;
  // The list exists from a bootstrap until the catalogue is complete or a reset drops it; without
  // it, pages are not collected.
  if (s.catalogue_uuids) {
    for (const auto& r : body.records) {
      // Deleted habits are left out and repeats are skipped, keeping first-seen order: pages with
      // A, B and then B, C give A, B, C.
      if (r.kind == "habit" && !r.deleted &&
          std::find(s.catalogue_uuids->begin(), s.catalogue_uuids->end(), r.uuid) == s.catalogue_uuids->end()) {
        s.catalogue_uuids->push_back(r.uuid);
      }
    }
  }
  // The list is handed over only when the last page is in, because a shorter one would lack the
  // habits of later pages.
  if (s.model.catalogue_complete && s.catalogue_uuids) {
    auto listed = std::move(*s.catalogue_uuids);
    s.catalogue_uuids.reset();
    wb::apply_complete_habit_list(s.model, std::move(listed));
    s.model.coverage.catalogue_dirty = false;
  }
}

// Each window page is recorded as covered; an incomplete one queues its
// continuation, unless its cursor is missing or came back.
void apply_window_pages(wb::WellbeingControllerState& s, const wb::WellbeingLoad& sent,
                        const wb::WellbeingResponse& body) {
  const auto* windows = std::get_if<load::Windows>(&sent);
  for (const auto& page : body.meta.windows) {
    if (page.complete) {
      // For a windows load the last page completes the whole range that was asked for, so the sent
      // load is marked; for other loads the range comes from the page itself.
      const load::Windows covered = windows ? *windows : wb::window_load_from_page(page);
      wb::mark_windows_covered(s.model.coverage.ranges, covered.habit_uuids, covered.from_date, covered.to_date);
      s.model_dirty = true;
      continue;
    }
    // An incomplete page counts only for the habits and dates it names, not for the whole request.
    wb::mark_windows_covered(s.model.coverage.ranges, page.habit_uuids, page.from_date, page.to_date);
    load::Windows next = windows ? *windows : wb::window_load_for_live_habits(page, body.records);
    // insert reports false for a cursor already seen. Following it again could fetch the same page
    // without end, so paging stops with an error.
    if (page.next_cursor.empty() || !s.seen_cursors.insert(page.next_cursor).second) {
      s.error_text = kUnusableReplyCode;
      return;
    }
    next.cursor = page.next_cursor;
    s.load_queue.emplace_back(std::move(next));
  }
}

void apply_listing(wb::WellbeingControllerState& s, const wb::WellbeingLoad& sent, const wb::GateReply& reply) {
  if (ended_without_body(s, reply)) return;
  const auto& body = *reply.outcome;
  // Checked before anything is merged, so a reply to different windows leaves the model and its
  // coverage untouched.
  if (const auto* windows = std::get_if<load::Windows>(&sent); windows && !wb::windows_response_matches(*windows, body)) {
    s.error_text = kUnusableReplyCode;
    ++s.revision;
    return;
  }
  if (std::holds_alternative<load::Bootstrap>(sent)) {
    const auto deadline = wb::next_boundary_deadline(s, body);
    // The bootstrap is merged into a working model, empty when the generation changed and a copy
    // otherwise. If merging fails, the model in use has not been touched.
    wb::WellbeingCache working = body.generation != s.model.generation ? wb::wellbeing_model_new() : s.model;
    if (!wb::reconcile_habits(working, body)) {
      s.error_text = kUnusableReplyCode;
      return finish(s);
    }
    wb::install_bootstrap_model(s, std::move(working), deadline, body.server_now_ms, body.meta.current_dates);
    s.model_dirty = true;
    s.cache_error.clear();
    // Starts an empty collection, which apply_catalogue below fills with this reply's habits
    // first.
    s.catalogue_uuids.emplace();
  } else {
    // The model's date range is put back after the merge, so a catalogue or window page cannot
    // move the range being shown.
    const std::string from = s.model.from_date;
    const std::string to = s.model.to_date;
    if (!wb::reconcile_habits(s.model, body)) {
      s.error_text = kUnusableReplyCode;
      return finish(s);
    }
    s.model.from_date = from;
    s.model.to_date = to;
    s.model_dirty = true;
    if (std::holds_alternative<load::HabitPage>(sent)) s.windows_planned = false;
  }
  // A windows reply is no catalogue page and skips this step. Continuations are queued next,
  // before finish runs the planner.
  if (!std::holds_alternative<load::Windows>(sent)) apply_catalogue(s, body);
  apply_window_pages(s, sent, body);
  finish(s);
}

}  // namespace

void apply_request_failure(wb::WellbeingControllerState& s, wb::WellbeingLoad load, const wb::LoadFailure& failure) {
  const std::string error = s.error_text;
  const std::optional<wb::LoadFailure> before = s.last_load_failure;
  wb::record_load_failure(s, std::move(load), failure);
  // The same failure met again, with the same text, does not raise the revision.
  if (s.error_text != error || s.last_load_failure != before) ++s.revision;
}

void apply_request_outcome(const wb::WellbeingPageHandles& handles) {
  auto taken = handles.request->take_result();
  if (!taken) return;
  std::lock_guard lock(handles.state->mutex);
  auto& s = handles.state->state;
  s.cache_usable = true;
  std::optional<wb::WellbeingLoad> in_flight = std::move(s.in_flight_load);
  // Moving from an optional leaves it engaged, so the slot has to be emptied explicitly.
  s.in_flight_load.reset();
  // Decided before any failure handling, so a late reply for a closed detail page neither sets an
  // error nor counts as a failed load.
  if (const auto* habit = in_flight ? std::get_if<load::Habit>(&*in_flight) : nullptr;
      habit && (!s.detail_target || *s.detail_target != habit->habit_uuid)) {
    return;  // the detail page it was for has gone
  }

  const wb::WellbeingLoadOutcome* outcome = *taken ? &taken->value() : nullptr;
  const wb::GateReply* reply = outcome && outcome->reply ? &*outcome->reply : nullptr;
  if (!reply || !reply->success) {
    // The failure comes from the innermost level that has one: the service's refusal, then the
    // load's missing reply, then the task itself.
    const wb::LoadFailure failure =
        reply ? wb::load_refusal(reply->code) : outcome ? outcome->reply.error() : taken->error();
    // The service's code, compared as it came; none for a failure of this side.
    const std::string& code = failure.response_code;
    const bool windows = in_flight && std::holds_alternative<load::Windows>(*in_flight);
    // Either an in-flight load or a reply is required, because a reply implies an outcome, whose
    // load can then be recorded in place of the missing one.
    if (wb::is_retryable_load_failure(failure) && (in_flight || reply)) {
      apply_request_failure(s, in_flight ? std::move(*in_flight) : outcome->load, failure);
      return;
    }
    // For a windows load this code marks the catalogue as outdated and drops the plan with its
    // queue, instead of showing an error.
    if (code == "219902" && windows) {
      s.model.coverage.catalogue_dirty = true;
      s.model_dirty = true;
      s.load_queue.clear();
      s.seen_cursors.clear();
      s.catalogue_uuids.reset();
      s.windows_planned = false;
      s.error_text.clear();
      return;
    }
    if (is_reset_code(code)) {
      reset_sync(s);
      return;
    }
  }

  // Read before it is cleared on the next line, since apply_sync raises the revision when a
  // failure has just ended.
  const bool cleared_failure = s.last_load_failure.has_value();
  s.last_load_failure.reset();
  // Refusals that are not retried arrive here too: they end the series of failures and appear as
  // error_text instead.
  s.load_failures = 0;
  s.retry_after.reset();
  if (const auto* habit = in_flight ? std::get_if<load::Habit>(&*in_flight) : nullptr;
      habit && s.detail_target && *s.detail_target == habit->habit_uuid) {
    s.detail_loaded = true;
  }
  // Without a reply there is nothing to hand on; the error is set first, so finish does not plan
  // further loads after it.
  if (!reply) {
    s.error_text = wb::load_failure_code(outcome ? outcome->reply.error() : taken->error());
    return finish(s);
  }
  // From here the load stored with the outcome decides the step, not the in-flight copy, which may
  // be absent.
  const wb::WellbeingLoad& sent = outcome->load;
  if (std::holds_alternative<load::Sync>(sent)) return apply_sync(s, *reply, cleared_failure);
  if (const auto* habit = std::get_if<load::Habit>(&sent)) return apply_habit(s, *habit, *reply);
  if (std::holds_alternative<load::Affirmations>(sent) || std::holds_alternative<load::Reflections>(sent)) {
    return apply_section(s, sent, *reply);
  }
  apply_listing(s, sent, *reply);
}

}  // namespace qim_app_shared::pages::wellbeing_controller
