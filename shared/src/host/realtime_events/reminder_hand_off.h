#pragma once
// The due reminders the realtime phase queued go on to the reminder
// dialog's queue, oldest first, each under the account it was pushed to;
// the dialog shows them one at a time from there.

#include "host/realtime_events/realtime_batch.h"
#include "pages/reminder_due/reminder_due.h"

namespace qim_app_shared::host::realtime_events {

/// Moves every alert queued in `pushed` to the back of `dialog`'s queue;
/// called each frame before the dialog's phase.
void hand_off_due_reminders(ReminderDueState& pushed, pages::reminder_due::ReminderDueState& dialog);

}  // namespace qim_app_shared::host::realtime_events
