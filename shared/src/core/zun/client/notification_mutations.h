#pragma once
// Changing notifications: read state of some, soft delete of some, and the
// same for a whole tab. Deleting is soft: the service keeps the notification
// as "deleted" outside the default listing. Blocking: run as tasks.

#include <string>
#include <vector>

#include "base/error.h"
#include "core/kdSockets/client_task/task_slot.h"
#include "core/zun/client/notification_records.h"

namespace qim_app_shared::core::zun::client {

struct NotificationReadResult {
  std::string event_id;
  std::int64_t changed = 0;
  NotificationTab tab = NotificationTab::Calendar;
  bool read = false;
};

struct NotificationDeleteResult {
  std::string event_id;
};

struct NotificationBulkResult {
  NotificationTab tab = NotificationTab::Calendar;
  bool deleted = false;  // false: all marked read
};

/// Fails when the service confirms another read state than the one asked.
qim::Result<ZunNotificationReadMutation> set_notifications_read(const std::vector<std::string>& ids, bool read,
                                                               const std::string& session_key);
qim::Result<void> soft_delete_notifications(const std::vector<std::string>& ids, const std::string& session_key);

client_task::TaskResult<NotificationReadResult> set_notification_read(const std::string& event_id,
                                                                       NotificationTab tab, bool read);
client_task::TaskResult<NotificationDeleteResult> delete_notification(const std::string& event_id);
client_task::TaskResult<NotificationBulkResult> apply_to_all_notifications(NotificationTab tab, bool deleted);

}  // namespace qim_app_shared::core::zun::client
