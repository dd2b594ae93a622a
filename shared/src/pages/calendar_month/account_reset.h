#pragma once
// Returning the month page to its start state when the signed-in account
// changes: results of the old account's tasks are dropped, the store and
// the cached calendar lists are emptied, and the new account's window is
// asked for at once.

namespace qim_app_shared::pages::calendar_month {

struct CalendarContext;

void reset_month_page_for_account(CalendarContext& context);

}  // namespace qim_app_shared::pages::calendar_month
