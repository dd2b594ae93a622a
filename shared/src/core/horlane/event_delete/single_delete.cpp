#include "core/horlane/event_delete/single_delete.h"

#include "core/horlane/event_delete/series_splits.h"
#include "core/horlane/origin_client.h"
#include "core/kdSockets/uuid.h"
#include "vantrel_widgets/vantrelCalendar/row_columns/row_columns.h"

namespace qim_app_shared::core::horlane::event_delete {

namespace event_column = qim::vantrel_widgets::vantrel_calendar_db::event_column;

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
  auto reply = horlane_call(client, "HAPI_DeleteEvent",
                            {event_id, calendar_id, kd_sockets::uuid_v7(), origin_client_id()}, {}, {});
  if (!reply) return tl::unexpected(reply.error());
  return reply->p3.empty() ? event_id : reply->p3[0];
}

std::optional<std::string> single_event_delete_start(CalendarHandle store, const std::shared_ptr<EventDeleteSlot>& slot,
                                                     std::string event_id, std::string calendar_id) {
  if (is_external_id(event_id) || is_external_id(calendar_id)) return "This event belongs to an external calendar";
  auto session = snapshot_signed_in_session();
  if (!session) return "Horlane is not ready yet.";
  EventDeleteOutcome pending{deleted_series_id(store, event_id), {}, store.begin_mutation(), true};
  auto launched = client_task::launch_task(
      slot, kDeletingEventStatus,
      [session = *session, event_id = std::move(event_id), calendar_id = std::move(calendar_id),
       pending = std::move(pending)]() mutable -> client_task::TaskResult<EventDeleteOutcome> {
        HorlaneClient client = horlane_client(session);
        client.edit_identity = kd_sockets::uuid_v7();
        auto deleted = horlane_delete_event(client, event_id, calendar_id);
        if (!deleted) {
          pending.mutation.reset();
          return tl::unexpected(deleted.error().message);
        }
        pending.event_id = *deleted;
        pending.split_parts = split_series_parts(session.user_uuid, pending.series_id);
        return std::move(pending);
      });
  if (!launched) return launched.error().message;
  return std::nullopt;
}

}  // namespace qim_app_shared::core::horlane::event_delete
