#pragma once
// The due reminders the realtime phase queued go on to the reminder
// dialog's queue, oldest first, each under the account it was pushed to;
// the dialog shows them one at a time from there. A due reminder the
// account's last change of the event's reminders made outdated goes no
// further.

#include <functional>
#include <vector>

#include "host/realtime_events/realtime_batch.h"
#include "pages/reminder_due/reminder_due.h"

namespace qim_app_shared::host::realtime_events {

/// Whether an alert is for a reminder the event no longer has as it stood
/// when the services worked the alert out.
using OutdatedAlert = std::function<bool(const ReminderAlert&)>;

/// The account's last change of the event's reminders made from this device
/// removed or replaced the alert's reminder (reminder_sets.h); reads the
/// account's kept file.
bool outdated_by_last_reminder_set(const ReminderAlert& alert);

/// Moves every alert queued in `pushed` that is not `outdated` to the back
/// of `dialog`'s queue (dropping the rest); called each frame before the
/// dialog's phase. What it moved, in order.
std::vector<pages::reminder_due::DueReminder> hand_off_due_reminders(ReminderDueState& pushed,
                                                                     pages::reminder_due::ReminderDueState& dialog,
                                                                     const OutdatedAlert& outdated);

}  // namespace qim_app_shared::host::realtime_events
