#pragma once
// The unread count across both tabs, without listing. Blocking: the host
// runs it as a background task whenever the count may have changed.

#include "core/kdSockets/client_task/task_slot.h"
#include "core/zun/client/notification_records.h"

namespace qim_app_shared::core::zun::client {

client_task::TaskResult<ZunNotificationCounts> refresh_notification_counts();

}  // namespace qim_app_shared::core::zun::client
