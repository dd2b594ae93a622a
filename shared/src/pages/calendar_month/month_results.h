#pragma once
// Taking the month page's background results on the UI thread: the window
// load's bookkeeping (settled, reload now, retry later, or stopped) and the
// incremental sync's calendar changes. Each returns true when it changed
// what the page shows.

#include <functional>
#include <string>

namespace qim_app_shared::pages::calendar_month {

struct CalendarContext;

/// Opens a failure dialog: its title, the error text, one "Close" button.
using FailureDialog = std::function<void(const std::string& title, const std::string& text)>;

/// True when the status of a loaded window means it is final: blank, or
/// "current" in any letter case with nothing around it.
bool window_status_is_final(const std::string& status);

/// Closes the failure dialog of that title, if it is open, once what failed has come right.
using FailureOver = std::function<void(const std::string& title)>;

/// A failed load opens its dialog through `show_failure`; a later load the
/// services answered closes it through `failure_over`.
bool take_month_window_result(CalendarContext& context, const FailureDialog& show_failure,
                              const FailureOver& failure_over = {});
bool take_sync_result(CalendarContext& context);

/// Asks for a forced refresh: a new refresh generation and a reload of the
/// whole window.
void refresh_external_calendars_locked(CalendarContext& context);

}  // namespace qim_app_shared::pages::calendar_month
