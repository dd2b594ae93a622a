#include "pages/calendar_month/waiting_changes.h"

#include <algorithm>

#include "core/calendar_store/waiting_changes_shown.h"
#include "core/horlane/client_state.h"
#include "core/horlane/waiting_rows.h"
#include "pages/calendar_month/failure_policy.h"
#include "pages/calendar_month/month_sync_request.h"

namespace qim_app_shared::pages::calendar_month {

namespace hl = core::horlane;
namespace db = qim_app_shared::core::calendar_store;

bool waiting_changes_moved(const CalendarContext& context) {
  return context.waiting_shown_version->get() != hl::waiting_horlane_mutations_version();
}

bool show_waiting_changes(CalendarContext& context) {
  CalendarHandle& store = context.store;
  auto session = hl::snapshot_calendar_session();
  // After a start, the journal's changes show before anything else reads it.
  if (session) hl::mirror_horlane_journal(session->user_uuid);
  const std::uint64_t version = hl::waiting_horlane_mutations_version();
  if (version == context.waiting_shown_version->get() && store.revision() == context.waiting_shown_revision->get()) {
    return false;
  }
  const hl::HorlaneMutationQueue waiting =
      session ? hl::waiting_horlane_mutations(session->user_uuid) : hl::HorlaneMutationQueue{};

  auto [shown, changed] = db::show_waiting_changes_in(store, waiting);
  // Changes no longer waiting: a new event's stand-in row goes (the
  // services' row came with their answer), and an edit or a deletion that
  // was given up shows the event as the services hold it again.
  // An occurrence whose deletion waits is gone from the store, and so from
  // the series' rows above: it stays hidden until that deletion is no
  // longer waiting.
  const bool cancellation_waits = std::any_of(waiting.begin(), waiting.end(), hl::cancels_occurrence);
  for (const auto& id : context.waiting_shown_ids->get()) {
    if (shown.count(id)) continue;
    if (cancellation_waits && !store.event(id) && !hl::is_waiting_event_id(id)) {
      shown.insert(id);
      continue;
    }
    if (hl::is_waiting_event_id(id)) {
      changed = db::remove_event(store, id) || changed;
    } else {
      record_changed_event_id(context, id);
      month_sync_request(context);
    }
  }
  context.waiting_shown_ids->set(std::move(shown));
  context.waiting_shown_version->set(version);
  context.waiting_shown_revision->set(store.revision());
  return changed;
}

}  // namespace qim_app_shared::pages::calendar_month
