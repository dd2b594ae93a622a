#pragma once
// The few changes the pages make to an event row they hold, kept here so
// that only core writes a field at its place.

#include <string>

#include "core/horlane/unified.h"

namespace qim_app_shared::core::horlane {

/// After the event's reminders were saved: the version rises by one with
/// that write and the reminders flag is cleared ("0"). Fields the row is too
/// short to hold stay absent.
void mark_event_reminders_saved(EventRow& row);

/// The row that takes event `id` off the pages: its status "cancelled" and
/// nothing else.
EventRow cancelled_event_row(std::string id);

}  // namespace qim_app_shared::core::horlane
