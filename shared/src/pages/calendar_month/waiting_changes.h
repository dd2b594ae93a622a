#pragma once
// The calendar pages show the account's changes that wait in the journal for
// the services as they will be once sent: a new event where it will stand, an
// edited one with its edit, each marked as not sent yet. The rows follow the
// journal: they come back when a load replaces them, and go once the change
// is sent (its answer then stands in the store) or given up.

#include "pages/calendar_month/calendar_context.h"

namespace qim_app_shared::pages::calendar_month {

/// Brings the store in line with the waiting changes; true when it changed.
bool show_waiting_changes(CalendarContext& context);
/// Whether the waiting changes moved since the store was last brought in line.
bool waiting_changes_moved(const CalendarContext& context);

}  // namespace qim_app_shared::pages::calendar_month
