#pragma once
// The calendar pages' per-frame poll: takes one pending value of each kind
// out of the page cells and applies it, in a fixed order (change recovery,
// tapped events, the window load, saves and deletions, the incremental sync).

#include <functional>
#include <string>

#include "pages/calendar_month/month_recovery.h"
#include "pages/calendar_month/month_results.h"
#include "pages/calendar_month/save_results.h"

namespace qim_app_shared::pages::calendar_month {

struct CalendarContext;

/// How the poll talks to the user; every member may be empty.
struct MonthPageDialogs {
  FailureDialog failure;
  /// Closes a failure's dialog once a later load succeeds.
  FailureOver failure_over;
  RecoveryDialogs recovery;
  UnconfirmedChangeDialog unconfirmed;
  /// Opens the read-only card of an event.
  std::function<void(const std::string& event_id)> show_event;
};

/// True when something the views show changed.
bool event_edit_handoff(CalendarContext& context, const MonthPageDialogs& dialogs);

/// True while a value the poll or the calendar-list step takes on every frame
/// is waiting: a window load, sync, save, deletion, recovery or calendar-list
/// result, or a tapped event. An idle window asks for the frame that takes it.
bool month_results_waiting(const CalendarContext& context);

}  // namespace qim_app_shared::pages::calendar_month
