/*
 * Takes the outbox task's finished report into the controller state and starts its next run,
 * either the first load of the journal or a resend of its head. A report swaps in the new journal,
 * has its reply's body merged into the model, and then settles whether the outbox may run, must
 * wait or is stopped by an error. The resend check later reads those same fields, so they are the
 * link between one run and the next. State is touched under the controller lock, while starting a
 * task and recording the answer event happen outside it.
 */
#include "wellbeing/controller/outbox_steps.h"

#include <algorithm>
#include <mutex>

#include "analytics/ledger_store.h"
#include "core/kdSockets/outside_json.h"
#include "core/kdSockets/runtime_services.h"
#include "core/wellbeing/affirmation_reconciliation.h"
#include "core/wellbeing/habit_reconciliation.h"
#include "core/wellbeing/journal_loads.h"
#include "core/wellbeing/model_installation.h"
#include "core/wellbeing/operation.h"
#include "core/wellbeing/policy_on_date.h"
#include "wellbeing/controller/mutation_scope.h"
#include "core/wellbeing/unusable_reply_code.h"

namespace qim_app_shared::pages::wellbeing_controller {

using core::wellbeing::kUnusableReplyCode;

namespace wb = core::wellbeing;
using std::chrono::milliseconds;

namespace {

// A refusal with one of these codes is retried after a back-off; with another code it becomes
// outbox_error and clears outbox_may_run, which stops resending.
bool transient_outbox_code(const std::string& code) {
  return code == "210138" || code == "210183" || code == "219907" || code == "219909" || code == "connection";
}

// 30 s doubling to 1800 s; the error stays silent while the retry waits.
void outbox_back_off(wb::WellbeingControllerState& s) {
  const std::uint32_t n = s.outbox_failures;
  // With 0 earlier failures the wait is 30 s, with 1 it is 60 s, with 5 it is 960 s; 6 would give
  // 1920 s and is cut to 1800 s. Bounding the exponent at 6 keeps the shift small whatever the
  // counter holds.
  const milliseconds delay = std::min(milliseconds(30'000) * (std::int64_t{1} << std::min<std::uint32_t>(n, 6)),
                                      milliseconds(1'800'000));
  s.outbox_failures = std::min<std::uint32_t>(n + 1, 7);
  s.outbox_retry_after = wb::add_saturating(s.now(), delay);
  // resend_outbox_if_due needs this flag as well as the passed retry time, so a wait without it
  // would never end in a send.
  s.outbox_may_run = true;
  s.outbox_error.reset();
}

bool has_kind(const std::vector<wb::Record>& records, const char* kind) {
  return std::any_of(records.begin(), records.end(), [&](const wb::Record& r) { return r.kind == kind; });
}

// A write's reply: what it changed goes into the model, the journal list or
// the affirmations; any other write makes the windows and a Sync follow.
void merge_write_reply(wb::WellbeingControllerState& s, const wb::WellbeingResponse& body) {
  // A body that does not reconcile ends the merge here, and its reflections, affirmations and
  // invalidations stay unused.
  if (!wb::reconcile_habits(s.model, body)) {
    s.error_text = kUnusableReplyCode;
    return;
  }
  s.model_dirty = true;
  const bool reflection = wb::has_reflection_records(body.records);
  if (reflection) {
    if (auto failed = wb::merge_reflection_records(s.journal, body.records)) s.error_text = *failed;
  }
  if (has_kind(body.records, "affirmations")) {
    if (auto code = wb::reconcile_affirmations(s.affirmations, s.account, s.model.generation, body)) {
      s.error_text = *code;
    }
  } else if (!reflection) {
    // Order matters: the invalidations go in first, then the loads and cursors of the earlier plan
    // are dropped, and only then is a new plan made. A cursor left in seen_cursors would make the
    // same cursor in a new reply count as a repeat.
    wb::apply_invalidations(s, body.invalidations);
    s.load_queue.clear();
    s.seen_cursors.clear();
    wb::run_window_planner(s);
    s.refresh_wanted = true;
    s.refresh_requested_at = s.now();
  }
}

// The day of an acknowledged answer whose reply carries neither its entry
// nor that day among the days to load again. A put sent again after its
// first reply was lost (the program ended while waiting) is answered
// "replayed", possibly with nothing more; the day as cached before the
// answer would then keep showing it unanswered, so it is loaded again.
std::optional<wb::Invalidation> unreported_answer_day(const std::optional<wb::MutationJournal>& journal,
                                                      const std::string& operation_uuid,
                                                      const wb::WellbeingResponse& body) {
  if (!journal) return std::nullopt;
  // The answer is looked up among the pending writes, so the caller has to pass the journal as it
  // was before the report replaces it.
  const auto sent = std::find_if(journal->pending.begin(), journal->pending.end(), [&](const wb::PendingMutation& m) {
    return m.request.operation_uuid == operation_uuid && wb::is_operation(m.request, wb::WellbeingOperation::PutHabitLog);
  });
  if (sent == journal->pending.end()) return std::nullopt;
  const auto payload = core::kd_sockets::parse_outside_json(sent->request.payload_json);
  const auto entry = payload.is_object() ? payload.find("entry") : payload.end();
  if (entry == payload.end() || !entry->is_object()) return std::nullopt;
  // A missing or non-string field reads as empty; an empty uuid or habit_uuid then ends the search
  // without a result.
  const auto text = [&](const char* key) {
    const auto found = entry->find(key);
    return found != entry->end() && found->is_string() ? found->get<std::string>() : std::string();
  };
  const std::string uuid = text("uuid"), habit = text("habit_uuid"), date = text("date");
  const auto next = wb::day_after(date);
  if (uuid.empty() || habit.empty() || !next) return std::nullopt;
  const bool has_entry = std::any_of(body.records.begin(), body.records.end(),
                                     [&](const wb::Record& r) { return r.kind == "entry" && r.uuid == uuid; });
  // Ranges include from_date and exclude to_date: an answer for 2024-03-05 is named by 2024-03-05
  // to 2024-03-06, but not by a range that ends on 2024-03-05. This is also why the result below
  // runs to the following day.
  const bool names_day = std::any_of(body.invalidations.begin(), body.invalidations.end(), [&](const wb::Invalidation& i) {
    return std::any_of(i.ranges.begin(), i.ranges.end(), [&](const wb::EntryRange& r) {
      return r.habit_uuid == habit && r.from_date <= date && date < r.to_date;
    });
  });
  if (has_entry || names_day) return std::nullopt;
  return wb::Invalidation{{habit}, {{habit, date, *next}}, {"windows"}};
}

}  // namespace

void remember_operation(std::deque<std::string>& seen, const std::string& operation_uuid) {
  // An operation met again keeps its old place, so its age counts from the first time it was seen.
  // The 2049th distinct uuid pushes out the one at the front.
  if (std::find(seen.begin(), seen.end(), operation_uuid) != seen.end()) return;
  seen.push_back(operation_uuid);
  while (seen.size() > kMaxSeenOperations) seen.pop_front();
}

void apply_outbox_report(const wb::WellbeingPageHandles& handles) {
  auto taken = handles.outbox->take_result();
  if (!taken) return;
  std::optional<std::pair<std::string, std::string>> saved_answer;  // (owner, operation uuid)
  {
    std::lock_guard lock(handles.state->mutex);
    auto& s = handles.state->state;
    // Set for a failed report too: what counts is that the outbox has reported, and
    // outbox_write_block below decides whether writing is held back.
    s.outbox_writable = true;
    if (!*taken) {
      // A lost connection leaves the journal as it is and only delays the next send; other task
      // failures are kept as the error and stop resending.
      if (taken->error() == wb::OutboxFailure::Connection) {
        outbox_back_off(s);
      } else {
        s.outbox_error = wb::OutboxError{taken->error(), {}};
        s.outbox_may_run = false;
      }
    } else {
      wb::OutboxSuccess& report = taken->value();
      if (report.acknowledged_habit_log && !report.acknowledged_habit_log->empty() && !s.account.empty()) {
        // Copied out under the lock, because the event is recorded after the lock is released.
        saved_answer.emplace(s.account, *report.acknowledged_habit_log);
      }
      s.outbox_error.reset();
      std::optional<wb::Invalidation> answer_day;
      // Has to happen before outbox_journal is overwritten below: the acknowledged write is
      // searched for in the old journal.
      if (report.acknowledged_habit_log && report.reply && report.reply->outcome) {
        answer_day = unreported_answer_day(s.outbox_journal, *report.acknowledged_habit_log, *report.reply->outcome);
      }
      if (report.journal) {
        // Uuids are noted while the report still holds its journal, so an operation stays known
        // after it has left the pending list.
        for (const auto& pending : report.journal->pending) {
          remember_operation(s.finished_operations, pending.request.operation_uuid);
        }
      }
      s.outbox_journal = std::move(report.journal);
      s.outbox_may_run = true;
      if (report.reply) {
        if (report.reply->outcome) {
          // The extra day travels as one more invalidation of the reply, so merge_write_reply
          // treats it like those the service named.
          if (answer_day) report.reply->outcome->invalidations.push_back(std::move(*answer_day));
          merge_write_reply(s, *report.reply->outcome);
        }
        // Only a report with a reply moves the back-off here; one without, such as a plain load
        // may give, leaves the failure count and retry time as they were.
        if (report.reply->success) {
          s.outbox_retry_after.reset();
          s.outbox_failures = 0;
        } else if (transient_outbox_code(report.reply->code)) {
          outbox_back_off(s);
        } else {
          s.outbox_error = wb::outbox_refusal(report.reply->code);
          s.outbox_may_run = false;
        }
      }
      wb::note_known_habits(s);
    }
    // Worked out last, since it depends on the journal and error settled above.
    s.write_block = outbox_write_block(s);
    ++s.revision;
  }
  if (saved_answer) {
    // The task owns its copy of both strings, as it may run after this function has returned.
    core::kd_sockets::spawn_task([answer = std::move(*saved_answer)] {
      analytics::record_wellbeing_answer_event(answer.first, answer.second);
    });
  }
}

void start_outbox_load(const wb::WellbeingPageHandles& handles, core::kd_core::SessionSnapshot session) {
  // start_outbox_task takes the controller lock itself, so the lock below is taken only once it
  // has returned with a refusal.
  if (start_outbox_task(handles, std::move(session), "", wb::Load{})) return;
  std::lock_guard lock(handles.state->mutex);
  auto& s = handles.state->state;
  s.outbox_writable = true;
  s.outbox_error = wb::OutboxError{wb::OutboxFailure::Storage, {}};
  ++s.revision;
}

bool resend_outbox_if_due(const wb::WellbeingPageHandles& handles, core::kd_core::SessionSnapshot session) {
  std::string generation;
  {
    std::lock_guard lock(handles.state->mutex);
    const auto& s = handles.state->state;
    const auto& journal = s.outbox_journal;
    // A journal of another generation is not resent from here, nor is one whose first entry is in
    // a state other than Ready, even if later entries are.
    const bool due = s.outbox_may_run && s.passed(s.outbox_retry_after) && !s.model.generation.empty() && journal &&
                     journal->generation == s.model.generation && !journal->pending.empty() &&
                     journal->pending.front().state == wb::PendingState::Ready;
    if (!due) return false;
    generation = s.model.generation;
  }
  (void)start_outbox_task(handles, std::move(session), std::move(generation), wb::Flush{});
  // The start's own result is dropped: true says that a send was due, not that the task accepted
  // it.
  return true;
}

}  // namespace qim_app_shared::pages::wellbeing_controller
