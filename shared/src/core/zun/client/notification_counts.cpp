/*
 * Fetches the notification counts in one blocking call: credentials, count filter, request, then a
 * strict read of the first p3 entry. The first step that fails ends the task with a message and no
 * counts.
 */
#include "core/zun/client/notification_counts.h"

#include "core/zun/client/zun_client.h"

namespace qim_app_shared::core::zun::client {

client_task::TaskResult<ZunNotificationCounts> refresh_notification_counts() {
  auto key = zun_session_credentials();
  if (!key) return tl::unexpected(key.error().message);
  auto filter = notification_count_filters().to_json();
  if (!filter) return tl::unexpected(std::string("Zun notification filters were invalid"));
  auto reply = zun_call("ZUNAPI_GetNotificationCounts", {*filter}, *key);
  if (!reply) return tl::unexpected(reply.error().message);
  if (reply->p3.empty()) return tl::unexpected(std::string("Zun notification-count response was empty"));
  auto counts = read_notification_counts(reply->p3.front());
  // The reader's own error is replaced by this fixed text.
  if (!counts) return tl::unexpected(std::string("Zun notification counts were invalid"));
  return *counts;
}

}  // namespace qim_app_shared::core::zun::client
