#include "host/realtime_events/reminder_hand_off.h"

#include <deque>
#include <mutex>
#include <utility>

namespace qim_app_shared::host::realtime_events {

void hand_off_due_reminders(ReminderDueState& pushed, pages::reminder_due::ReminderDueState& dialog) {
  std::deque<ReminderAlert> alerts;
  {
    std::lock_guard lock(pushed.queue->mutex);
    alerts.swap(pushed.queue->alerts);
  }
  if (alerts.empty()) return;
  std::lock_guard lock(dialog.mutex);
  for (auto& alert : alerts) {
    DueReminder& r = alert.reminder;
    dialog.queue.push_back({std::move(alert.recipient_user_uuid), std::move(alert.key), std::move(r.event_uuid),
                            std::move(r.occurrence_uuid), std::move(r.event_title), r.occurrence_start_ms});
  }
}

}  // namespace qim_app_shared::host::realtime_events
