#include "core/horlane/event_delete/recurring_delete.h"

#include "core/horlane/event_delete/series_splits.h"
#include "core/horlane/event_delete/single_delete.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::horlane::event_delete {

namespace {

using Outcome = client_task::TaskResult<EventDeleteOutcome>;

Outcome failed(EventDeleteOutcome& pending, const qim::Error& error) {
  pending.mutation.reset();
  return tl::unexpected(error.message);
}

}  // namespace

qim::Result<Texts> cancel_occurrence(const HorlaneClient& client, const std::string& calendar_id,
                                     const std::string& series_id, const std::string& occurrence_start,
                                     const std::string& exception_revision) {
  Texts p3(17);
  p3[0] = calendar_id;
  p3[1] = series_id;
  p3[2] = occurrence_start;
  p3[3] = "1";
  p3[4] = kd_sockets::uuid_v7();
  p3[9] = "default";
  p3[14] = exception_revision;
  auto reply = horlane_call(client, "HAPI_CreateRecurrenceException", std::move(p3), {}, {});
  if (!reply) return tl::unexpected(reply.error());
  return std::move(reply->p3);
}

std::optional<std::string> recurring_delete_start(CalendarHandle store, const std::shared_ptr<EventDeleteSlot>& slot,
                                                  std::string event_id, EditScope scope) {
  auto session = snapshot_signed_in_session();
  if (!session) return "Sign in before deleting the occurrence";
  std::optional<Texts> row;
  if (auto stored = store.event_row(event_id)) row = stored->columns;
  EventDeleteOutcome pending{{}, event_id, store.begin_mutation(), false};
  auto launched = client_task::launch_task(
      slot, kDeletingEventStatus,
      [session = *session, row = std::move(row), scope, pending = std::move(pending)]() mutable -> Outcome {
        HorlaneClient client = horlane_client(session);
        auto context = edit_context::load_event_edit_context(client, pending.event_id, row, scope);
        if (!context) return failed(pending, context.error());
        if (!context->occurrence) {
          return failed(pending, qim::Error{"The event is no longer repeating. Reopen it before deleting.", {}});
        }
        const auto& o = *context->occurrence;
        const std::string calendar_id = text_at(context->row, 1);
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
          case EditScope::This: {
            client.edit_identity = kd_sockets::uuid_v7();
            auto cancelled = cancel_occurrence(client, calendar_id, o.series_id, o.occurrence_start, o.exception_revision);
            if (!cancelled) done = tl::unexpected(cancelled.error());
            break;
          }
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
  auto session = snapshot_signed_in_session();
  if (!session) return "Sign in before deleting the occurrence";
  EventDeleteOutcome pending{request.series_id, request.event_id, store.begin_mutation(), false};
  auto launched = client_task::launch_task(
      slot, kDeletingOccurrenceStatus,
      [session = *session, request = std::move(request), pending = std::move(pending)]() mutable -> Outcome {
        HorlaneClient client = horlane_client(session);
        if (request.following) {
          auto deleted = delete_recurring_following(client, *request.following);
          if (!deleted) return failed(pending, deleted.error());
        } else {
          client.edit_identity = kd_sockets::uuid_v7();
          auto cancelled = cancel_occurrence(client, request.calendar_id, request.series_id, request.occurrence_start,
                                             request.exception_revision);
          if (!cancelled) return failed(pending, cancelled.error());
        }
        return std::move(pending);
      });
  if (!launched) return launched.error().message;
  return std::nullopt;
}

}  // namespace qim_app_shared::core::horlane::event_delete
