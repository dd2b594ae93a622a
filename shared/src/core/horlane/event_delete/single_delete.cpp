/*
 * Deletes a whole event or series through HAPI_DeleteEvent, choosing between the journal and a
 * direct call. The id of a new event still waiting is settled against the journal first, which may
 * end the deletion there or replace the id with the one the services gave. After that, a known
 * version together with waiting changes queues the deletion; otherwise it is sent and the
 * remembered splits are looked up. deleted_series_id and plain_event_version read the stored row,
 * so callers use them before that row is removed.
 */
#include "core/horlane/event_delete/single_delete.h"

#include "base/unicode_space.h"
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

// Shared by the sent and the queued deletion so that both have the same layout. The UUID is new on
// each call.
Texts delete_fields(const std::string& event_id, const std::string& calendar_id) {
  return {event_id, calendar_id, kd_sockets::uuid_v7(), origin_client_id()};
}

}  // namespace

// The bare prefix is 9 bytes long and already counts as external.
bool is_external_id(std::string_view id) { return id.size() > 8 && id.starts_with("external:"); }

std::string deleted_series_id(const std::optional<SentEvent>& stored, std::string_view event_id) {
  if (stored) {
    const Texts& columns = stored->row();
    // The size is tested first because a row may be shorter than the column's index. A blank
    // series falls through to the row's own id, so " ev-1 " without a series gives "ev-1".
    if (columns.size() > event_column::series_id && !is_blank(columns[event_column::series_id])) {
      return std::string(qim::trim_unicode_space(columns[event_column::series_id]));
    }
    if (columns.size() > event_column::id && !is_blank(columns[event_column::id])) {
      return std::string(qim::trim_unicode_space(columns[event_column::id]));
    }
  }
  return std::string(qim::trim_unicode_space(event_id));
}

std::optional<std::string> plain_event_version(const std::optional<SentEvent>& stored) {
  if (!stored) return std::nullopt;
  const std::string id = text_at(stored->row(), event_column::id);
  // An occurrence of a series gives no plain context and so no version, which keeps
  // single_deletion from queueing its deletion.
  if (!edit_context::plain_event_edit_context(id, stored)) return std::nullopt;
  const std::string& version = text_at(stored->row(), event_column::version);
  if (version.empty()) return std::nullopt;
  return version;
}

qim::Result<std::string> horlane_delete_event(const HorlaneClient& client, const std::string& event_id,
                                              const std::string& calendar_id) {
  auto reply = horlane_call(client, "HAPI_DeleteEvent", delete_fields(event_id, calendar_id), {}, {});
  if (!reply) return tl::unexpected(reply.error());
  return reply->p3.empty() ? event_id : reply->p3[0];
}

namespace {

qim::Result<EventDeleteOutcome> single_deletion(SingleDelete request) {
  const SessionCredentials& session = request.session;
  // session and calendar_id stay references into request, which lives until the function returns;
  // only members not read through them are moved out.
  std::string event_id = std::move(request.event_id);
  const std::string& calendar_id = request.calendar_id;
  std::optional<std::string> seen_version = std::move(request.seen_version);
  EventDeleteOutcome outcome;
  outcome.series_id = std::move(request.series_id);
  // Set up front, so it is true in a refused or queued outcome too; callers have to check those
  // fields before taking the event as gone.
  outcome.all_events = true;
  HorlaneClient client = horlane_client(session);
  client.edit_identity = kd_sockets::uuid_v7();
  // Returns a copy of outcome, so whatever goes with the refusal, such as unconfirmed, must be
  // filled in before the call.
  const auto refused = [&](DeleteRefusal why) {
    outcome.refused = why;
    return outcome;
  };
  if (is_waiting_event_id(event_id)) {
    // A new event still waiting to be sent: it is dropped from the journal
    // and the services never hear of it, unless they took it meanwhile,
    // when the event they made goes.
    auto dropped = [&] {
      // The permit lives only inside this lambda, so it is not held across the queueing or the
      // service call further down.
      const JournalPermit permit = wait_for_horlane_journal();
      return drop_waiting_mutation(permit, session.user_uuid, waiting_request_id(event_id));
    }();
    if (!dropped) return tl::unexpected(dropped.error());
    if (dropped->state == WaitingChangeState::MaybeSent) {
      // Its result is unknown: the user settles that first.
      outcome.unconfirmed = std::move(dropped->record);
      return refused(DeleteRefusal::UnconfirmedNewEvent);
    }
    if (dropped->state != WaitingChangeState::Answered) {
      outcome.event_id = event_id;
      return outcome;
    }
    const auto answered = answered_event(*dropped->record);
    if (!answered) return refused(DeleteRefusal::InvalidSavedEvent);
    // From here on the deletion is about the event the services made: its id replaces the waiting
    // one, and its version allows the deletion to be queued below.
    event_id = answered->event().id;
    outcome.series_id = event_id;
    seen_version = answered->event().version;
  }
  // Without a version the deletion is sent even while other changes wait, because
  // check_queued_delete could not later tell whether the event had changed.
  if (seen_version && changes_wait_for_services(session.user_uuid)) {
    // Taken at once: it waits behind the account's other changes and goes
    // out once the services answer, after a check that the event was not
    // changed elsewhere meanwhile.
    auto queued = queue_journaled_change(client, "HAPI_DeleteEvent", delete_fields(event_id, calendar_id), {},
                                         *seen_version);
    if (!queued) return tl::unexpected(queued.error());
    outcome.event_id = event_id;
    outcome.queued = true;
    return outcome;
  }
  auto deleted = horlane_delete_event(client, event_id, calendar_id);
  if (!deleted) return tl::unexpected(deleted.error());
  outcome.event_id = *deleted;
  // Keyed by the series id, not by the id the reply names. A queued deletion returns earlier and
  // leaves split_parts empty.
  outcome.split_parts = split_series_parts(session.user_uuid, outcome.series_id);
  return outcome;
}

}  // namespace

EventDeleteResult delete_single_event(SingleDelete request) {
  return deletion_result(single_deletion(std::move(request)));
}

}  // namespace qim_app_shared::core::horlane::event_delete
