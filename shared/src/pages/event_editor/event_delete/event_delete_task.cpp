/*
 * Starts calendar deletions: the calling thread makes the early refusals and builds the request,
 * from stored rows where these are needed, then launch_delete runs it as a task. That helper opens
 * a store mutation and passes it through the task's closure into the DeletedEvent left in the
 * slot. A returned text means nothing was started; std::nullopt means the task was launched, and a
 * later failure arrives through the slot instead.
 */
#include "pages/event_editor/event_delete/event_delete_task.h"

#include "core/horlane/client_state.h"
#include "core/horlane/event_delete/single_delete.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {

namespace del = core::horlane::event_delete;
namespace hl = core::horlane;
using core::calendar_store::CalendarHandle;
using core::calendar_store::MutationToken;

namespace {

// The slot's status while a deletion runs; no view shows it.
constexpr const char* kDeletingEventStatus = "Deleting event\xE2\x80\xA6";
constexpr const char* kDeletingOccurrenceStatus = "Deleting occurrence\xE2\x80\xA6";

// Runs `run` (answering the client's EventDeleteResult) in `slot`. Only a
// deletion that deleted something holds the store until the pages applied
// it; the mutation of any other ends with its task, and that of a start
// refused ends at once.
template <class Run>
std::optional<std::string> launch_delete(CalendarHandle& store, const std::shared_ptr<EventDeleteSlot>& slot,
                                         const char* status, Run run) {
  // Shared so that both the closure and this function can reach the token: the task takes it when
  // it runs, and the refusal branch below ends it when the launch fails.
  auto held = std::make_shared<std::optional<MutationToken>>(store.begin_mutation());
  auto launched = client_task::launch_task(
      slot, status, [held, run = std::move(run)]() mutable -> client_task::TaskResult<DeletedEvent> {
        del::EventDeleteResult result = run();
        // Taken before the error check, so on failure the local token ends with this call and not
        // whenever the closure is destroyed. A moved-from optional still counts as filled, hence
        // the reset of the shared one.
        std::optional<MutationToken> mutation = std::move(*held);
        held->reset();
        if (!result) return tl::unexpected(result.error().detail);
        del::EventDeleteOutcome& o = *result;
        // A refusal is a successful result that removed nothing, so it travels on without a token.
        // A queued deletion keeps its token.
        if (o.refused) mutation.reset();
        // Filled by position: the order must match the fields of DeletedEvent.
        return DeletedEvent{std::move(o.series_id), std::move(o.event_id),     std::move(mutation),
                            o.all_events,           std::move(o.split_parts),  o.queued,
                            o.refused,              std::move(o.unconfirmed)};
      });
  if (!launched) {
    held->reset();
    return launched.error().message;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> start_single_delete(CalendarHandle store, const std::shared_ptr<EventDeleteSlot>& slot,
                                               std::string event_id, std::string calendar_id) {
  // Comes before the session check, so an external event gets this answer even when signed out.
  // The colon counts: the id "external:" is refused here, while "external" goes on to the service.
  if (del::is_external_id(event_id) || del::is_external_id(calendar_id))
    return languages::ui_text(texts::program::this_event_belongs_to);
  // The session the pages show, also when the services could not be reached
  // at start: every change of the account is made with it.
  auto session = hl::snapshot_calendar_session();
  if (!session) return languages::ui_text(texts::event::horlane_is_not_ready);
  const std::optional<hl::SentEvent> row = store.sent_event(event_id);
  // `event_id` is copied, not moved, because the later initializers in the same braces still read
  // it. The row may be absent, and both helpers are given the optional as it is.
  del::SingleDelete request{*session, event_id, std::move(calendar_id), del::deleted_series_id(row, event_id),
                            del::plain_event_version(row)};
  return launch_delete(store, slot, kDeletingEventStatus,
                       [request = std::move(request)]() mutable { return del::delete_single_event(std::move(request)); });
}

std::optional<std::string> start_recurring_delete(CalendarHandle store, const std::shared_ptr<EventDeleteSlot>& slot,
                                                  std::string event_id, core::horlane::edit_context::EditScope scope) {
  auto session = hl::snapshot_calendar_session();
  if (!session) return qim::Error("Sign in before deleting the occurrence").message;
  del::RecurringDelete request{*session, event_id, store.sent_event(event_id), std::nullopt, scope};
  // The master row is looked up only when the stored row names a series; otherwise `master_row`
  // stays empty and the deletion has to decide without it.
  if (request.row && !request.row->event().series_id.empty()) {
    request.master_row = store.sent_event(request.row->event().series_id);
  }
  return launch_delete(store, slot, kDeletingEventStatus,
                       [request = std::move(request)]() mutable { return del::delete_recurring(std::move(request)); });
}

std::optional<std::string> start_occurrence_delete(CalendarHandle store, const std::shared_ptr<EventDeleteSlot>& slot,
                                                   del::OccurrenceDeleteRequest request) {
  auto session = hl::snapshot_calendar_session();
  if (!session) return qim::Error("Sign in before deleting the occurrence").message;
  // The session is captured by value, since the task may run after this function has returned.
  return launch_delete(store, slot, kDeletingOccurrenceStatus, [session = *session, request = std::move(request)] {
    return del::delete_occurrence(session, request);
  });
}

qim::Error delete_refusal_error(DeleteRefusal refusal) {
  switch (refusal) {
    case DeleteRefusal::NotRepeating:
      return qim::Error("The event is no longer repeating. Reopen it before deleting.");
    case DeleteRefusal::UnconfirmedNewEvent:
      return qim::Error("The new event has an unconfirmed result. Finish or review it before deleting it.");
    // Leaves the switch for the shared return below, which also answers a value outside the enum.
    // Without a default label, compilers can warn when a new refusal is not handled here.
    case DeleteRefusal::InvalidSavedEvent:
      break;
  }
  return qim::Error("Horlane returned an invalid saved event.");
}

}  // namespace qim_app_shared::pages::event_editor
