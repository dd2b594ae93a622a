#include "pages/calendar_month/month_poll.h"

#include "pages/calendar_month/calendar_context.h"

namespace qim_app_shared::pages::calendar_month {

bool event_edit_handoff(CalendarContext& context, const MonthPageDialogs& dialogs) {
  bool changed = month_recovery_step(context, dialogs.recovery);
  if (auto tapped = context.detail_request->get()) {
    context.detail_request->set(std::nullopt);
    if (dialogs.show_event) dialogs.show_event(*tapped);
  }
  changed = take_month_window_result(context, dialogs.failure) || changed;
  changed = take_save_results(context, dialogs.failure, dialogs.unconfirmed) || changed;
  changed = take_sync_result(context) || changed;
  return changed;
}

}  // namespace qim_app_shared::pages::calendar_month
