/*
 * Passes loaded calendar lists on to the month's store, filtered by account and by whether they
 * differ from what it holds.
 */
#include "host/calendar_list_store.h"

#include "core/calendar_management/calendar_list_tasks.h"
#include "core/calendar_store/calendar_lists_sync.h"
#include "core/horlane/client_state.h"
#include "pages/calendar_month/month_window.h"

namespace qim_app_shared::host {

void store_listed_calendars(pages::calendar_month::CalendarContext& month, const core::horlane::CalendarLists& lists) {
  const auto session = core::horlane::snapshot_signed_in_session();
  // Lists that finish loading after a sign-out or account switch stop here, so they cannot replace
  // the current account's calendars.
  if (!session || core::calendar_management::calendar_list_account(*session) != lists.account) return;
  auto calendars = core::calendar_store::store_calendars(lists);
  if (calendars != month.store.calendars()) month.store.set_calendars(calendars);
}

}  // namespace qim_app_shared::host
