#include "core/horlane/event_delete/recurring_delete.h"

#include "core/horlane/changes_wait.h"
#include "core/horlane/event_delete/series_splits.h"
#include "core/horlane/event_delete/single_delete.h"
#include "core/horlane/mutation_journal.h"
#include "core/horlane/row_columns/row_columns.h"
#include "core/kdCore/services_silence.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::horlane::event_delete {

namespace {

using Outcome = client_task::TaskResult<EventDeleteOutcome>;

Outcome failed(EventDeleteOutcome& pending, const qim::Error& error) {
  pending.mutation.reset();
  return tl::unexpected(error.message);
}

Texts cancel_fields(const std::string& calendar_id, const std::string& series_id, const std::string& occurrence_start,
                    const std::string& exception_revision) {
  Texts p3(17);
  p3[0] = calendar_id;
  p3[1] = series_id;
  p3[2] = occurrence_start;
  p3[3] = "1";
  p3[4] = kd_sockets::uuid_v7();
  p3[9] = "default";
  p3[14] = exception_revision;
  return p3;
}

// The occurrence cancelled at once, or, while the services do not answer or
// the account's earlier changes still wait for them, taken into the journal
// behind those: the pages hide it meanwhile and it goes out in its turn.
qim::Result<void> cancel_or_queue(HorlaneClient& client, const std::string& calendar_id, const std::string& series_id,
                                  const std::string& occurrence_start, const std::string& exception_revision) {
  client.edit_identity = kd_sockets::uuid_v7();
  if (changes_wait_for_services(client.credentials.user_uuid)) {
    auto queued = queue_journaled_change(client, "HAPI_CreateRecurrenceException",
                                         cancel_fields(calendar_id, series_id, occurrence_start, exception_revision));
    if (!queued) return tl::unexpected(queued.error());
    return {};
  }
  auto cancelled = cancel_occurrence(client, calendar_id, series_id, occurrence_start, exception_revision);
  if (!cancelled) return tl::unexpected(cancelled.error());
  return {};
}

}  // namespace

qim::Result<Texts> cancel_occurrence(const HorlaneClient& client, const std::string& calendar_id,
                                     const std::string& series_id, const std::string& occurrence_start,
                                     const std::string& exception_revision) {
  auto reply = horlane_call(client, "HAPI_CreateRecurrenceException",
                            cancel_fields(calendar_id, series_id, occurrence_start, exception_revision), {}, {});
  if (!reply) return tl::unexpected(reply.error());
  return std::move(reply->p3);
}

std::optional<std::string> recurring_delete_start(CalendarHandle store, const std::shared_ptr<EventDeleteSlot>& slot,
                                                  std::string event_id, EditScope scope) {
  // The session the pages show, also when the services could not be reached
  // at start: every change of the account is made with it.
  auto session = snapshot_calendar_session();
  if (!session) return "Sign in before deleting the occurrence";
  std::optional<Texts> row;
  std::optional<Texts> master_row;
  if (auto stored = store.event_row(event_id)) row = stored->columns;
  if (const std::string series = row ? text_at(*row, horlane::event_column::series_id) : std::string();
      !series.empty()) {
    if (auto master = store.event_row(series)) master_row = master->columns;
  }
  EventDeleteOutcome pending{{}, event_id, store.begin_mutation(), false};
  auto launched = client_task::launch_task(
      slot, kDeletingEventStatus,
      [session = *session, row = std::move(row), master_row = std::move(master_row), scope,
       pending = std::move(pending)]() mutable -> Outcome {
        HorlaneClient client = horlane_client(session);
        // While the services do not answer, the occurrence is the one the
        // pages hold.
        std::optional<edit_context::EventEditContext> held;
        if (kd_core::shows_offline(kd_core::client_state_lock().session())) {
          held = edit_context::held_series_edit_context(row, master_row, scope);
        }
        auto context = held ? qim::Result<edit_context::EventEditContext>(std::move(*held))
                            : edit_context::load_event_edit_context(client, pending.event_id, row, scope);
        if (!context) return failed(pending, context.error());
        if (!context->occurrence) {
          return failed(pending, qim::Error{"The event is no longer repeating. Reopen it before deleting.", {}});
        }
        const auto& o = *context->occurrence;
        const std::string calendar_id = context->event.event().calendar_id;
        pending.series_id = o.series_id;
        qim::Result<void> done;
        switch (o.edit_scope) {
          case EditScope::All: {
            client.edit_identity = kd_sockets::uuid_v7();
            auto deleted = horlane_delete_event(client, o.series_id, calendar_id);
            if (!deleted) done = tl::unexpected(deleted.error());
            pending.all_events = true;
            break;
          }
          case EditScope::Following: {
            auto deleted = delete_recurring_following(
                client, {calendar_id, o.series_id, o.occurrence_start, o.series_revision});
            if (!deleted) done = tl::unexpected(deleted.error());
            break;
          }
          case EditScope::This:
            done = cancel_or_queue(client, calendar_id, o.series_id, o.occurrence_start, o.exception_revision);
            break;
        }
        if (!done) return failed(pending, done.error());
        if (pending.all_events) pending.split_parts = split_series_parts(session.user_uuid, pending.series_id);
        return std::move(pending);
      });
  if (!launched) return launched.error().message;
  return std::nullopt;
}

std::optional<std::string> occurrence_delete_start(CalendarHandle store, const std::shared_ptr<EventDeleteSlot>& slot,
                                                   OccurrenceDeleteRequest request) {
  auto session = snapshot_calendar_session();
  if (!session) return "Sign in before deleting the occurrence";
  EventDeleteOutcome pending{request.series_id, request.event_id, store.begin_mutation(), false};
  auto launched = client_task::launch_task(
      slot, kDeletingOccurrenceStatus,
      [session = *session, request = std::move(request), pending = std::move(pending)]() mutable -> Outcome {
        HorlaneClient client = horlane_client(session);
        if (request.following) {
          auto deleted = delete_recurring_following(client, *request.following);
          if (!deleted) return failed(pending, deleted.error());
        } else if (auto cancelled = cancel_or_queue(client, request.calendar_id, request.series_id,
                                                    request.occurrence_start, request.exception_revision);
                   !cancelled) {
          return failed(pending, cancelled.error());
        }
        return std::move(pending);
      });
  if (!launched) return launched.error().message;
  return std::nullopt;
}

}  // namespace qim_app_shared::core::horlane::event_delete
