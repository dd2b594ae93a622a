/*
 * Empties the realtime phase's alert queue into the reminder dialog's queue, leaving out alerts
 * that the given check calls outdated. The usual check compares the revision at the end of the
 * alert's key with the reminder set last noted for that account and occurrence.
 */
#include "host/realtime_events/reminder_hand_off.h"

#include <deque>
#include <mutex>
#include <utility>

#include "core/horlane/reminder_definitions/reminder_sets.h"

namespace qim_app_shared::host::realtime_events {

bool outdated_by_last_reminder_set(const ReminderAlert& alert) {
  const auto revision = due_reminder_revision(alert.key);
  // Without a readable revision there is nothing to compare, so the alert goes on.
  if (!revision) return false;
  // The services name the occurrence the reminder is of: a plain event's own
  // row, whose reminders a set replaces.
  const DueReminder& r = alert.reminder;
  const std::string& id = r.occurrence_uuid.empty() ? r.event_uuid : r.occurrence_uuid;
  return core::horlane::reminder_definitions::due_reminder_outdated(alert.recipient_user_uuid, id, *revision);
}

std::vector<pages::reminder_due::DueReminder> hand_off_due_reminders(ReminderDueState& pushed,
                                                                     pages::reminder_due::ReminderDueState& dialog,
                                                                     const OutdatedAlert& outdated) {
  std::deque<ReminderAlert> alerts;
  {
    // Swapping under the lock keeps it short: the outdated check, which may read a file, runs
    // after it is released.
    std::lock_guard lock(pushed.queue->mutex);
    alerts.swap(pushed.queue->alerts);
  }
  std::vector<pages::reminder_due::DueReminder> moved;
  for (auto& alert : alerts) {
    // An empty function filters nothing.
    if (outdated && outdated(alert)) continue;
    DueReminder& r = alert.reminder;
    moved.push_back({std::move(alert.recipient_user_uuid), std::move(alert.key), std::move(r.event_uuid),
                     std::move(r.occurrence_uuid), std::move(r.event_title), r.occurrence_start_ms});
  }
  if (moved.empty()) return moved;
  std::lock_guard lock(dialog.mutex);
  // Copied rather than moved, because the same reminders are also returned.
  dialog.queue.insert(dialog.queue.end(), moved.begin(), moved.end());
  return moved;
}

}  // namespace qim_app_shared::host::realtime_events
