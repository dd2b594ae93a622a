#include "host/calendar_list_store.h"

#include "core/calendar_management/calendar_list_tasks.h"
#include "core/horlane/client_state.h"
#include "pages/calendar_month/month_window.h"

namespace qim_app_shared::host {

void store_listed_calendars(pages::calendar_month::CalendarContext& month, const core::horlane::CalendarLists& lists) {
  const auto session = core::horlane::snapshot_signed_in_session();
  if (!session || core::calendar_management::calendar_list_account(*session) != lists.account) return;
  auto rows = pages::calendar_month::store_calendar_rows(lists);
  if (rows != month.store.calendar_rows()) month.store.set_calendar_rows(std::move(rows));
}

}  // namespace qim_app_shared::host
