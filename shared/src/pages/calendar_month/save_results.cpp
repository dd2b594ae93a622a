/*
 * Each outcome is taken out of its cell or slot before it is handled, so it takes effect once. A
 * success records the event id, writes rows into the store and asks for a month sync, while a
 * failure goes to a dialog and leaves the store alone. A refused deletion is first turned into a
 * failed one, so both share the same path to the user.
 */
#include "pages/calendar_month/save_results.h"

#include <algorithm>

#include "base/unicode_space.h"
#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/horlane/event.h"
#include "core/horlane/event_row_edits.h"
#include "core/horlane/mutation_journal.h"
#include "languages/ui_text.h"
#include "pages/calendar_month/calendar_context.h"
#include "pages/calendar_month/failure_policy.h"
#include "pages/calendar_month/month_sync_request.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::calendar_month {

namespace db = qim_app_shared::core::calendar_store;

namespace {

// Empties the cell once it has been read, so a later call does not apply the same save or show the
// same failure again.
template <class T>
std::optional<T> take(qim::LockedCell<std::optional<T>>& cell) {
  auto value = cell.get();
  if (value) cell.set(std::nullopt);
  return value;
}

// Returns false for a missing outcome and for a failed save alike, since neither touches the
// store.
bool apply_saved(CalendarContext& context, const std::optional<SaveOutcome>& outcome, const std::string& failure_title,
                 const FailureDialog& show_failure) {
  if (!outcome) return false;
  if (!*outcome) {
    if (show_failure) show_failure(failure_title, outcome->error());
    return false;
  }
  record_changed_event_id(context, (*outcome)->event_id);
  context.store.put_event_row(db::EventRow{(*outcome)->row, nullptr}, db::RowKind::Staged);
  month_sync_request(context);
  return true;
}

// Whether a part split off the deleted series (`parts`) still has events in
// the store: deleting all of one part leaves the others, which the user is told.
bool other_split_part_remains(CalendarContext& context, const std::vector<std::string>& parts) {
  // A part matches through an event's own id or through the series id of one of its instances, so
  // a single remaining instance is enough.
  if (parts.empty()) return false;
  auto locked = context.store.lock();
  const db::EventList& rows = locked.state().event_rows();
  for (std::size_t i = 0; i < rows.slot_count(); ++i) {
    const db::StoredEvent* row = rows.slot(i);
    if (!row) continue;
    const core::horlane::Event& event = row->event();
    for (const std::string* id : {&event.id, &event.series_id}) {
      if (std::find(parts.begin(), parts.end(), *id) != parts.end()) return true;
    }
  }
  return false;
}

}  // namespace

void remove_event_rows(CalendarContext& context, const std::string& event_id, bool series) {
  // An empty id would match every row whose series_id is empty when `series` is set.
  if (qim::trim_unicode_space(event_id).empty()) return;
  std::vector<std::string> ids{event_id};
  if (series) {
    // The ids are gathered under the lock, which ends with this block; the store calls below run
    // without it.
    auto locked = context.store.lock();
    const db::EventList& rows = locked.state().event_rows();
    for (std::size_t i = 0; i < rows.slot_count(); ++i) {
      const db::StoredEvent* row = rows.slot(i);
      if (row && row->event().series_id == event_id) ids.push_back(row->event().id);
    }
  }
  for (const auto& id : ids) {
    // Ids the store does not hold are skipped, so no cancelled row is added for them. That covers
    // a series id with no event of its own.
    if (!context.store.event(id)) continue;
    context.store.put_event_row(db::EventRow{core::horlane::cancelled_event_row(id), nullptr}, db::RowKind::Confirmed);
  }
}

bool take_save_results(CalendarContext& context, const FailureDialog& show_failure,
                       const UnconfirmedChangeDialog& show_unconfirmed) {
  bool changed = apply_saved(context, take(*context.create_result),
                             languages::ui_text(texts::program::create_event_failed), show_failure);
  // The call stands left of the ||, so an update is applied even when a create has already set
  // `changed`.
  changed = apply_saved(context, take(*context.update_result),
                        languages::ui_text(texts::program::update_event_failed), show_failure) ||
            changed;
  auto deleted = context.event_delete_slot->take_result();
  if (!deleted) return changed;
  if (*deleted && (*deleted)->refused) {
    // Nothing was deleted: said as a failure, and a new event whose result
    // is unknown is offered to be settled first.
    const qim::Error refusal = event_editor::delete_refusal_error(*(*deleted)->refused);
    // Published before the assignment below, which replaces the value that holds `unconfirmed`
    // with an error.
    if ((*deleted)->unconfirmed) core::horlane::publish_unconfirmed_change(*(*deleted)->unconfirmed, refusal);
    *deleted = tl::unexpected(refusal.message);
  }
  if (!*deleted) {
    // The unconfirmed-change dialog is tried first, and the plain failure is shown only when that
    // one had nothing to show.
    const bool journaled = show_unconfirmed && show_unconfirmed();
    if (!journaled && show_failure)
      show_failure(languages::ui_text(texts::program::delete_event_failed), deleted->error());
    return changed;
  }
  const DeletedEvent& done = **deleted;
  record_changed_event_id(context, done.event_id);
  // Deleting all events of "e1" in series "s1" removes "s1" and the rows that name it; with an
  // empty series id, "e1" itself is taken as the series.
  remove_event_rows(context, done.all_events && !done.series_id.empty() ? done.series_id : done.event_id,
                    done.all_events);
  month_sync_request(context);
  if (done.all_events && show_failure && other_split_part_remains(context, done.split_parts)) {
    show_failure(languages::ui_text(texts::program::delete_event),
                 languages::ui_text(texts::program::only_this_part_of));
  }
  (*deleted)->mutation.reset();  // the mutation ends with its last token
  return true;
}

}  // namespace qim_app_shared::pages::calendar_month
