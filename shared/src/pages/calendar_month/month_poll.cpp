/*
 * Runs the page's pending results through their handlers once per call and reports whether any of
 * them changed the view. A second function only peeks at the same cells, so an idle window can
 * learn that a frame is needed without consuming anything.
 */
#include "pages/calendar_month/month_poll.h"

#include "pages/calendar_month/calendar_context.h"
#include "pages/calendar_month/waiting_changes.h"

namespace qim_app_shared::pages::calendar_month {

bool event_edit_handoff(CalendarContext& context, const MonthPageDialogs& dialogs) {
  bool changed = month_recovery_step(context, dialogs.recovery);
  if (auto tapped = context.detail_request->get()) {
    // Cleared before the card opens, so one tap is handled once, and is dropped when no callback
    // is set.
    context.detail_request->set(std::nullopt);
    if (dialogs.show_event) dialogs.show_event(*tapped);
  }
  // The call stands left of the || on purpose: with `changed` first, an earlier true would skip
  // the step and leave its result waiting.
  changed = take_month_window_result(context, dialogs.failure, dialogs.failure_over) || changed;
  changed = take_save_results(context, dialogs.failure, dialogs.unconfirmed) || changed;
  changed = take_sync_result(context) || changed;
  changed = show_waiting_changes(context) || changed;
  return changed;
}

namespace {

template <class T>
bool present(const qim::LockedCell<std::optional<T>>& cell) {
  return cell.read([](const std::optional<T>& value) { return value.has_value(); });
}

}  // namespace

bool month_results_waiting(const CalendarContext& context) {
  return context.calendar_list_slot->has_result() || context.window_slot->has_result() ||
         context.sync_slot->has_result() || context.event_delete_slot->has_result() ||
         context.recovery_slot->has_result() || present(*context.create_result) ||
         present(*context.update_result) || present(*context.detail_request) || waiting_changes_moved(context);
}

}  // namespace qim_app_shared::pages::calendar_month
