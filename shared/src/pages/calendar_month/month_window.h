#pragma once
// The month page's per-frame controller: which window of months the calendar
// pages need, whether the store already holds it, and starting its load (or
// the incremental sync instead). Returns at the first unmet condition.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/horlane/calendar.h"
#include "core/horlane/event_windows.h"
#include "pages/calendar_month/calendar_context.h"

namespace qim_app_shared::pages::calendar_month {

/// [first, end) of the months around `anchor`: `padding` months each side
/// (0 reads as 1, more than 6 as 6) of the anchor's month.
struct MonthWindowRange {
  CalendarDate first;
  CalendarDate end;  // exclusive
};
MonthWindowRange month_window_range(CalendarDate anchor, std::uint32_t padding);

/// "account:first:end", dates as %Y-%m-%d.
std::string month_window_key(const std::string& account, CalendarDate first, CalendarDate end);

/// One request per month piece and calendar, in that order; each carries
/// the token of a current store window spanning its month, if any, and the
/// month's bounds at local midnight in `zone_name`.
std::vector<core::horlane::EventWindowRequest> month_window_selectors(
    const std::vector<std::string>& calendar_ids, CalendarDate first, CalendarDate end,
    const std::string& zone_name, const CalendarHandle& store);

/// True for a calendar shared as free/busy only (role "freebusy", any case).
bool calendar_role_is_free_busy(const core::horlane::Calendar& calendar);

/// The display zone the account's working zone names; "UTC" when it is
/// absent or unknown.
std::string display_zone_name(const core::horlane::CalendarLists& lists);

/// Starts loading the account's calendar lists unless they are cached, a
/// load runs, or one started for the account less than 30 s ago.
void start_calendar_list_load(CalendarContext& context, const core::horlane::SessionCredentials& session,
                              const std::string& account);

/// Drops the cached calendar lists and the time of their last load, so the
/// next call of `start_calendar_list_load` loads them again at once.
void forget_calendar_lists(CalendarContext& context);

/// Moves a finished calendar-list load (its lists, or why it failed) into
/// the page's cache; true when one was taken.
bool take_calendar_lists(CalendarContext& context);

/// The per-frame controller.
void month_page_sync_window(CalendarContext& context);

/// When the controller can next start the sync or window load that is asked
/// for (its throttles, debounce and calendar-list gap); none when nothing is
/// asked for, nobody is signed in, or a task runs or waits to be taken (its
/// result wakes the window).
std::optional<UtcTime> month_loading_next_deadline(const CalendarContext& context);

}  // namespace qim_app_shared::pages::calendar_month
