#pragma once
// Listing one tab of durable notifications, 15 at a time. Blocking: the
// page runs it as a background task.

#include <string>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/zun/client/notification_records.h"

namespace qim_app_shared::core::zun::client {

inline constexpr int kNotificationPageSize = 15;

/// What the list task leaves for the page: the page with the request's tab
/// and whether it was the first page.
struct NotificationListResult {
  ZunNotificationPage page;
  NotificationTab tab = NotificationTab::Calendar;
  bool first_page = true;
};

/// Requests the page after `cursor` (trimmed; empty for the first page).
client_task::TaskResult<NotificationListResult> load_notifications(const std::string& cursor, NotificationTab tab,
                                                                   bool first_page);

}  // namespace qim_app_shared::core::zun::client
