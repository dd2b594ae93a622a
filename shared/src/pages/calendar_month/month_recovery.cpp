#include "pages/calendar_month/month_recovery.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "core/horlane/client_state.h"
#include "core/horlane/journaled_change.h"
#include "core/horlane/mutation_journal.h"
#include "core/horlane/waiting_rows.h"
#include "core/kdCore/services_silence.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/runtime_services.h"
#include "languages/ui_text.h"
#include "pages/calendar_month/calendar_context.h"
#include "pages/calendar_month/failure_policy.h"
#include "pages/calendar_month/month_sync_request.h"
#include "pages/calendar_month/lost_changes_notice.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::calendar_month {

namespace horlane = core::horlane;

qim::Result<void> event_recovery_check_start(CalendarContext& context, const std::string& user,
                                             std::optional<std::uint64_t> dialog, std::uint8_t action,
                                             std::optional<std::string> expected_request_id) {
  auto session = horlane::snapshot_signed_in_session();
  if (!session) return qim::fail("Sign in to finish this change");
  if (session->user_uuid != user) return qim::fail("The calendar account changed");
  auto slot = context.recovery_slot;
  auto generation = slot->start(recovery_status_text());
  if (!generation) return tl::unexpected(generation.error());
  RecoveryRequest request{action == 1 ? RecoveryMode::Close : RecoveryMode::Finish, *session, user,
                          std::move(expected_request_id)};
  core::kd_sockets::spawn_task([slot, g = *generation, request = std::move(request), user, dialog, action]() mutable {
    recover_mutation(std::move(request), [slot, g, user, dialog, action](client_task::TaskResult<RecoveryValue> r) {
      slot->finish(g, MonthRecoveryResult{user, dialog, action, std::move(r)});
    });
  });
  return {};
}

namespace {

void close_settled_change_dialogs(CalendarContext& context, const std::string& user, const RecoveryDialogs& dialogs) {
  auto open_dialogs = context.unconfirmed_dialogs->get();
  if (open_dialogs.empty()) return;
  std::set<std::string> waiting;
  for (const auto& record : horlane::waiting_horlane_mutations(user)) waiting.insert(record.request_uuid);
  std::erase_if(open_dialogs, [&](const auto& dialog) {
    if (waiting.count(dialog.second)) return false;
    if (dialogs.close) dialogs.close(dialog.first);
    return true;
  });
  context.unconfirmed_dialogs->set(std::move(open_dialogs));
}

// The wait before the automatic check tries again the changes the services
// could not take just now, `runs` such runs in a row having gone before.
std::chrono::milliseconds retry_wait(std::uint32_t runs) {
  return std::chrono::milliseconds(std::min<std::int64_t>(std::int64_t{1000} << std::min(runs, 5u), 30000));
}

// Plans the automatic check's next try after one of its runs: soon while
// the services could not take the changes, none once nothing waits for it.
void plan_retry(CalendarContext& context, bool left_waiting) {
  if (!left_waiting) {
    context.recovery_retry_at->set(std::nullopt);
    context.recovery_retries->set(0);
    return;
  }
  const std::uint32_t runs = context.recovery_retries->get();
  context.recovery_retry_at->set(context.now() + retry_wait(runs));
  context.recovery_retries->set(runs + 1);
  context.recovery_successes->set(core::kd_core::services_successes());
}

bool services_silent_now() { return core::kd_core::shows_offline(core::kd_core::client_state_lock().session()); }

// The planned try is due at once when the services took any request since
// it was planned, or their realtime connection was made: they have started.
bool services_succeeded_since_plan(const CalendarContext& context) {
  return core::kd_core::services_successes() != context.recovery_successes->get();
}

}  // namespace

bool month_recovery_step(CalendarContext& context, const RecoveryDialogs& dialogs) {
  auto session = horlane::snapshot_signed_in_session();
  if (!session) return false;
  const std::string user = session->user_uuid;
  bool handled = false;

  // Changes lost with their damaged records are told once, in place of the
  // storage's failure that would otherwise have refused every later change.
  if (dialogs.message) {
    if (auto lost = horlane::take_lost_changes(user)) dialogs.message(lost_changes_notice(*lost, context.store));
  }

  if (auto taken = context.recovery_slot->take_result()) {
    // A dialog that asks about a change the run settled or closed offers a
    // retry of what no longer waits: it goes.
    close_settled_change_dialogs(context, user, dialogs);
    if (!*taken) {
      // The run ended with an error of its own.
      if (!(dialogs.unconfirmed && dialogs.unconfirmed(std::nullopt)) && dialogs.message) dialogs.message(taken->error());
    } else if ((*taken)->user == user) {
      const MonthRecoveryResult& result = **taken;
      // The automatic check's own change that it could not send for now is
      // tried again by itself; anything else it met is the user's.
      if (!result.dialog) plan_retry(context, result.outcome && result.outcome->left_waiting);
      if (!result.outcome) {
        // Changes before the one it stopped at may have gone through.
        month_sync_request(context);
        if (!(dialogs.unconfirmed && dialogs.unconfirmed(result.dialog)) && dialogs.message) {
          dialogs.message(result.outcome.error());
        }
      } else if (result.outcome->refused) {
        // Closed, the change left the journal; the page learns of the other
        // changes the run sent from the sync it asks for.
        month_sync_request(context);
        if (dialogs.message) dialogs.message(*result.outcome->refused);
      }
      if (result.outcome && !result.outcome->settled.empty()) {
        const std::vector<HorlaneMutationRecord>& settled = result.outcome->settled;
        for (const HorlaneMutationRecord& record : settled) {
          for (const auto& id : horlane::journaled_change_event_ids(record)) record_changed_event_id(context, id);
          // The services' row stands where the waiting change showed.
          if (auto answered = horlane::answered_event(record)) {
            context.store.put_event(*answered, qim_app_shared::core::calendar_store::RowKind::Confirmed);
          }
        }
        month_sync_request(context);
        // The page has applied the changes; the journal may forget them.
        for (const HorlaneMutationRecord& record : settled) {
          qim::ignore_result(horlane::try_mark_horlane_mutation_observed(user, record.request_uuid));
        }
        if (result.dialog) {
          if (dialogs.close) dialogs.close(*result.dialog);
          if (result.action != 1 && dialogs.message) dialogs.message(recovery_saved_message());
        }
        handled = true;
      }
    }
  }

  // While the services do not answer, a save can leave its journaled change
  // unsent. Nothing is checked then; once they answer again the journal is
  // checked afresh, and the change goes out under its stored request id, so
  // the services apply it once however often it is sent.
  if (services_silent_now()) {
    context.recovery_owner->set(std::nullopt);
    plan_retry(context, false);
    return handled;
  }
  // A change saved since the last run started is sent by a new one. Those
  // that run saw are tried again only when the services could not take them
  // just now (as they answer while they start); one it could not send for
  // any other reason is the user's to retry or give up.
  std::set<std::string> waiting;
  for (const auto& record : horlane::waiting_horlane_mutations(user)) waiting.insert(record.request_uuid);
  const auto seen = context.recovery_seen->get();
  const bool new_change =
      std::any_of(waiting.begin(), waiting.end(), [&](const std::string& id) { return !seen.count(id); });
  const auto retry_at = context.recovery_retry_at->get();
  const bool retry_due = retry_at && (*retry_at <= context.now() || services_succeeded_since_plan(context));
  if (!context.recovery_slot->in_flight() && (context.recovery_owner->get() != user || new_change || retry_due)) {
    if (event_recovery_check_start(context, user, std::nullopt, 0)) {
      context.recovery_owner->set(user);
      context.recovery_seen->set(std::move(waiting));
      context.recovery_retry_at->set(std::nullopt);
    }
  }
  return handled;
}

std::optional<UtcTime> month_recovery_next_try(const CalendarContext& context) {
  // Asked on every turn of the window's loop: the page's own cells first,
  // the shared session's lock only when a try is planned.
  const auto retry_at = context.recovery_retry_at->get();
  if (!retry_at) return std::nullopt;
  // A running check wakes the window through its result.
  if (context.recovery_slot->in_flight() || context.recovery_slot->has_result()) return std::nullopt;
  if (services_silent_now()) return std::nullopt;
  if (services_succeeded_since_plan(context)) return context.now();
  return retry_at;
}

std::string recovery_status_text() {
  return languages::ui_text(texts::additional::checking_saved_calendar_change);
}

std::string recovery_saved_message() { return languages::ui_text(texts::program::the_event_change_is); }

}  // namespace qim_app_shared::pages::calendar_month
