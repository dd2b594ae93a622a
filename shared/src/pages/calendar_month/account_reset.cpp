#include "pages/calendar_month/account_reset.h"

#include "core/kdSockets/runtime_services.h"
#include "pages/calendar_month/calendar_context.h"
#include "pages/calendar_month/month_results.h"

namespace qim_app_shared::pages::calendar_month {

void reset_month_page_for_account(CalendarContext& context) {
  reset_month_loading_state(context);
  context.recovery_owner->set(std::nullopt);
  refresh_external_calendars_locked(context);
  // The cached calendar lists belong to the session.
  context.calendar_lists->set({});
  context.store.reset_service_data();
  // The new account's copy (or this one's again) is read afresh.
  context.copy_account->set(std::nullopt);
  context.copy_shown_since->set(std::nullopt);
  context.served_at->set(std::nullopt);
  core::kd_sockets::wake_ui();
}

}  // namespace qim_app_shared::pages::calendar_month
