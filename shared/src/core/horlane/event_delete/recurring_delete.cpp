/*
 * Turns a deletion from a repeating event into one of three requests: deleting the series by its
 * id, cutting it at an occurrence, or writing a cancelled exception for one occurrence.
 * delete_recurring first obtains an edit context and follows the scope that context names, while
 * delete_occurrence works from the values its caller holds. Only the cancellation looks for
 * waiting changes and can be queued; the other two go straight to the call. Both entry points pass
 * their steps through deletion_result, which puts a failure into the form the pages show.
 */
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

// Fields not set here stay empty strings. The "1" in p3[3] is what marks the occurrence cancelled,
// and p3[4] gets a new UUID on each call, so two cancellations of the same occurrence do not have
// equal fields.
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
// True when it was queued.
qim::Result<bool> cancel_or_queue(HorlaneClient& client, const std::string& calendar_id, const std::string& series_id,
                                  const std::string& occurrence_start, const std::string& exception_revision) {
  // Set before the branch so that the queued and the sent request both carry an identity made for
  // this deletion.
  client.edit_identity = kd_sockets::uuid_v7();
  // Asked before sending, so that this cancellation does not overtake changes of the same account
  // that are still queued.
  if (changes_wait_for_services(client.credentials.user_uuid)) {
    auto queued = queue_journaled_change(client, "HAPI_CreateRecurrenceException",
                                         cancel_fields(calendar_id, series_id, occurrence_start, exception_revision));
    if (!queued) return tl::unexpected(queued.error());
    return true;
  }
  auto cancelled = cancel_occurrence(client, calendar_id, series_id, occurrence_start, exception_revision);
  if (!cancelled) return tl::unexpected(cancelled.error());
  return false;
}

}  // namespace

// Sends at once without looking at the journal. The client goes out as given, so a caller that
// wants an edit_identity on the request sets it first, as cancel_or_queue does.
qim::Result<Texts> cancel_occurrence(const HorlaneClient& client, const std::string& calendar_id,
                                     const std::string& series_id, const std::string& occurrence_start,
                                     const std::string& exception_revision) {
  auto reply = horlane_call(client, "HAPI_CreateRecurrenceException",
                            cancel_fields(calendar_id, series_id, occurrence_start, exception_revision), {}, {});
  if (!reply) return tl::unexpected(reply.error());
  return std::move(reply->p3);
}

namespace {

qim::Result<EventDeleteOutcome> recurring_deletion(RecurringDelete request) {
  HorlaneClient client = horlane_client(request.session);
  EventDeleteOutcome outcome;
  outcome.event_id = request.event_id;
  // While the services do not answer, the occurrence is the one the pages
  // hold.
  std::optional<edit_context::EventEditContext> held;
  // The temporary from client_state_lock() ends with this condition, so it does not last into the
  // service calls below.
  if (kd_core::shows_offline(kd_core::client_state_lock().session())) {
    held = edit_context::held_series_edit_context(request.row, request.master_row, request.scope);
  }
  // Whenever held is empty, the context is loaded through the client instead.
  auto context = held ? qim::Result<edit_context::EventEditContext>(std::move(*held))
                      : edit_context::load_event_edit_context(client, request.event_id, request.row, request.scope);
  if (!context) return tl::unexpected(context.error());
  // A refusal is returned as a successful result with series_id still empty, so callers have to
  // look at refused before they remove any rows.
  if (!context->occurrence) {
    outcome.refused = DeleteRefusal::NotRepeating;
    return outcome;
  }
  const auto& o = *context->occurrence;
  const std::string calendar_id = context->event.event().calendar_id;
  outcome.series_id = o.series_id;
  // The context's scope decides, not request.scope, because the two can differ: Following asked
  // for on the first occurrence, such as occ-1 of series-1, arrives here as All and deletes the
  // whole series.
  switch (o.edit_scope) {
    case EditScope::All: {
      client.edit_identity = kd_sockets::uuid_v7();
      auto deleted = horlane_delete_event(client, o.series_id, calendar_id);
      if (!deleted) return tl::unexpected(deleted.error());
      outcome.all_events = true;
      // Looked up only once the deletion has succeeded, since the other parts matter only when
      // this one is gone.
      outcome.split_parts = split_series_parts(request.session.user_uuid, outcome.series_id);
      break;
    }
    case EditScope::Following: {
      // No identity is set here because delete_recurring_following derives its own. The revision
      // is part of it, so a retry made against a newer series revision counts as a different
      // request.
      auto deleted =
          delete_recurring_following(client, {calendar_id, o.series_id, o.occurrence_start, o.series_revision});
      if (!deleted) return tl::unexpected(deleted.error());
      break;
    }
    case EditScope::This: {
      auto queued = cancel_or_queue(client, calendar_id, o.series_id, o.occurrence_start, o.exception_revision);
      if (!queued) return tl::unexpected(queued.error());
      outcome.queued = *queued;
      break;
    }
  }
  return outcome;
}

}  // namespace

EventDeleteResult delete_recurring(RecurringDelete request) {
  return deletion_result(recurring_deletion(std::move(request)));
}

namespace {

qim::Result<EventDeleteOutcome> occurrence_deletion(const SessionCredentials& session,
                                                    const OccurrenceDeleteRequest& request) {
  HorlaneClient client = horlane_client(session);
  EventDeleteOutcome outcome;
  outcome.series_id = request.series_id;
  outcome.event_id = request.event_id;
  // The cut takes its values from following alone; of the request's other fields, only series_id
  // and event_id are used, for the outcome.
  if (request.following) {
    auto deleted = delete_recurring_following(client, *request.following);
    if (!deleted) return tl::unexpected(deleted.error());
    return outcome;
  }
  auto queued = cancel_or_queue(client, request.calendar_id, request.series_id, request.occurrence_start,
                                request.exception_revision);
  if (!queued) return tl::unexpected(queued.error());
  // all_events stays false on both paths, as the series itself remains.
  outcome.queued = *queued;
  return outcome;
}

}  // namespace

EventDeleteResult delete_occurrence(const SessionCredentials& session, const OccurrenceDeleteRequest& request) {
  return deletion_result(occurrence_deletion(session, request));
}

}  // namespace qim_app_shared::core::horlane::event_delete
