#include "core/horlane/event_delete/single_delete.h"

#include "core/horlane/changes_wait.h"
#include "core/horlane/edit_context/edit_context.h"
#include "core/horlane/event_delete/series_splits.h"
#include "core/horlane/mutation_journal.h"
#include "core/horlane/origin_client.h"
#include "core/horlane/row_columns/row_columns.h"
#include "core/horlane/waiting_rows.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::horlane::event_delete {

namespace {

Texts delete_fields(const std::string& event_id, const std::string& calendar_id) {
  return {event_id, calendar_id, kd_sockets::uuid_v7(), origin_client_id()};
}

// The version of a plain event's row, which a deletion made while the
// services do not answer carries into the journal; none for other rows.
std::optional<std::string> plain_event_version(const CalendarHandle& store, std::string_view event_id) {
  auto row = store.event_row(event_id);
  if (!row) return std::nullopt;
  const std::string id = text_at(row->columns, event_column::id);
  if (!edit_context::plain_event_edit_context(id, row->columns)) return std::nullopt;
  const std::string& version = text_at(row->columns, event_column::version);
  if (version.empty()) return std::nullopt;
  return version;
}

}  // namespace

bool is_external_id(std::string_view id) { return id.size() > 8 && id.starts_with("external:"); }

std::string deleted_series_id(const CalendarHandle& store, std::string_view event_id) {
  if (auto row = store.event_row(event_id)) {
    const auto& columns = row->columns;
    if (columns.size() > event_column::series_id && !is_blank(columns[event_column::series_id])) {
      return std::string(trim(columns[event_column::series_id]));
    }
    if (columns.size() > event_column::id && !is_blank(columns[event_column::id])) {
      return std::string(trim(columns[event_column::id]));
    }
  }
  return std::string(trim(event_id));
}

qim::Result<std::string> horlane_delete_event(const HorlaneClient& client, const std::string& event_id,
                                              const std::string& calendar_id) {
  auto reply = horlane_call(client, "HAPI_DeleteEvent", delete_fields(event_id, calendar_id), {}, {});
  if (!reply) return tl::unexpected(reply.error());
  return reply->p3.empty() ? event_id : reply->p3[0];
}

std::optional<std::string> single_event_delete_start(CalendarHandle store, const std::shared_ptr<EventDeleteSlot>& slot,
                                                     std::string event_id, std::string calendar_id) {
  if (is_external_id(event_id) || is_external_id(calendar_id)) return "This event belongs to an external calendar";
  // The session the pages show, also when the services could not be reached
  // at start: every change of the account is made with it.
  auto session = snapshot_calendar_session();
  if (!session) return "Horlane is not ready yet.";
  EventDeleteOutcome pending{deleted_series_id(store, event_id), {}, store.begin_mutation(), true};
  std::optional<std::string> seen_version = plain_event_version(store, event_id);
  auto launched = client_task::launch_task(
      slot, kDeletingEventStatus,
      [session = *session, event_id = std::move(event_id), calendar_id = std::move(calendar_id),
       pending = std::move(pending), seen_version]() mutable -> client_task::TaskResult<EventDeleteOutcome> {
        HorlaneClient client = horlane_client(session);
        client.edit_identity = kd_sockets::uuid_v7();
        const auto failed = [&](std::string text) -> client_task::TaskResult<EventDeleteOutcome> {
          pending.mutation.reset();
          return tl::unexpected(std::move(text));
        };
        if (is_waiting_event_id(event_id)) {
          // A new event still waiting to be sent: it is dropped from the
          // journal and the services never hear of it, unless they took it
          // meanwhile, when the event they made goes.
          auto dropped = [&] {
            const JournalPermit permit = wait_for_horlane_journal();
            return drop_waiting_mutation(permit, session.user_uuid, waiting_request_id(event_id));
          }();
          if (!dropped) return failed(dropped.error().message);
          if (dropped->state == WaitingChangeState::MaybeSent) {
            // Its result is unknown: the user settles that first.
            const qim::Error unknown{"The new event has an unconfirmed result. Finish or review it before deleting it."};
            publish_unconfirmed_change(*dropped->record, unknown);
            return failed(unknown.message);
          }
          if (dropped->state != WaitingChangeState::Answered) {
            pending.event_id = event_id;
            return std::move(pending);
          }
          const auto answered = answered_event(*dropped->record);
          if (!answered) return failed("Horlane returned an invalid saved event.");
          event_id = answered->event().id;
          pending.series_id = event_id;
          seen_version = answered->event().version;
        }
        if (seen_version && changes_wait_for_services(session.user_uuid)) {
          // Taken at once: it waits behind the account's other changes and
          // goes out once the services answer, after a check that the event
          // was not changed elsewhere meanwhile.
          auto queued = queue_journaled_change(client, "HAPI_DeleteEvent", delete_fields(event_id, calendar_id), {},
                                               *seen_version);
          if (!queued) return failed(queued.error().message);
          pending.event_id = event_id;
          return std::move(pending);
        }
        auto deleted = horlane_delete_event(client, event_id, calendar_id);
        if (!deleted) return failed(deleted.error().message);
        pending.event_id = *deleted;
        pending.split_parts = split_series_parts(session.user_uuid, pending.series_id);
        return std::move(pending);
      });
  if (!launched) return launched.error().message;
  return std::nullopt;
}

}  // namespace qim_app_shared::core::horlane::event_delete
