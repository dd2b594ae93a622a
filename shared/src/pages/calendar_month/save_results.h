#pragma once
// Applying the outcomes of saves and deletions at once, so that the views
// show the change before the next sync; a failure is shown instead.

#include <functional>

#include "pages/calendar_month/month_results.h"

namespace qim_app_shared::pages::calendar_month {

struct CalendarContext;

/// Shows the unconfirmed-change dialog when the user's change is still
/// journaled; false when there is nothing to show.
using UnconfirmedChangeDialog = std::function<bool()>;

/// Takes the create, update and delete outcomes, in that order. True when
/// the store changed.
bool take_save_results(CalendarContext& context, const FailureDialog& show_failure,
                       const UnconfirmedChangeDialog& show_unconfirmed);

/// Removes an event, or every row of a series, from the store at once.
void remove_event_rows(CalendarContext& context, const std::string& event_id, bool series);

}  // namespace qim_app_shared::pages::calendar_month
