/*
 * Changes notifications in two layers. The lower functions take a list of ids and a session key
 * and make the call; the task functions fetch the credentials themselves, handle one id through
 * the lower layer or a whole tab directly, and flatten errors to their message. A request is sent
 * only after its credentials and its JSON parameter are ready.
 */
#include "core/zun/client/notification_mutations.h"

#include <nlohmann/json.hpp>

#include "core/zun/client/zun_client.h"

namespace qim_app_shared::core::zun::client {
namespace {

// dump throws on text that is not valid UTF-8, and the catch turns that into a failed result, so
// no exception leaves the task. An empty vector gives "[]".
qim::Result<std::string> id_list_json(const std::vector<std::string>& ids) {
  try {
    return nlohmann::json(ids).dump();
  } catch (const nlohmann::json::exception&) {
    return qim::fail("Zun notification identifiers were invalid");
  }
}

const char* bool_text(bool b) { return b ? "true" : "false"; }

}  // namespace

qim::Result<ZunNotificationReadMutation> set_notifications_read(const std::vector<std::string>& ids, bool read,
                                                               const std::string& session_key) {
  auto list = id_list_json(ids);
  if (!list) return tl::unexpected(list.error());
  // Kept in a variable because the mismatch message below names the operation too.
  const std::string operation = read ? "ZUNAPI_MarkNotificationsRead" : "ZUNAPI_MarkNotificationsUnread";
  auto reply = zun_call(operation, {*list}, session_key);
  if (!reply) return tl::unexpected(qim::Error(reply.error().message));
  if (reply->p3.empty()) return qim::fail("Zun read-state response was empty");
  auto confirmed = read_read_mutation(reply->p3.front());
  if (!confirmed) return qim::fail("Zun read-state response was invalid");
  // Success therefore implies the requested state. If read is true and the reply says false, the
  // error is "ZUNAPI_MarkNotificationsRead confirmed read=false but read=true was requested".
  if (confirmed->read != read) {
    return qim::fail(operation + " confirmed read=" + bool_text(confirmed->read) + " but read=" + bool_text(read) +
                     " was requested");
  }
  return *confirmed;
}

// Success means that the call itself succeeded; the reply's content is not read, unlike in
// set_notifications_read.
qim::Result<void> soft_delete_notifications(const std::vector<std::string>& ids, const std::string& session_key) {
  auto list = id_list_json(ids);
  if (!list) return tl::unexpected(list.error());
  auto reply = zun_call("ZUNAPI_SoftDeleteNotifications", {*list}, session_key);
  if (!reply) return tl::unexpected(qim::Error(reply.error().message));
  return {};
}

client_task::TaskResult<NotificationReadResult> set_notification_read(const std::string& event_id,
                                                                       NotificationTab tab, bool read) {
  auto key = zun_session_credentials();
  if (!key) return tl::unexpected(key.error().message);
  auto confirmed = set_notifications_read({event_id}, read, *key);
  if (!confirmed) return tl::unexpected(confirmed.error().message);
  // read can be the requested value because a differing confirmation has already failed; changed
  // is the service's number.
  return NotificationReadResult{event_id, confirmed->changed, tab, read};
}

client_task::TaskResult<NotificationDeleteResult> delete_notification(const std::string& event_id) {
  auto key = zun_session_credentials();
  if (!key) return tl::unexpected(key.error().message);
  if (auto deleted = soft_delete_notifications({event_id}, *key); !deleted) {
    return tl::unexpected(deleted.error().message);
  }
  return NotificationDeleteResult{event_id};
}

client_task::TaskResult<NotificationBulkResult> apply_to_all_notifications(NotificationTab tab, bool deleted) {
  auto key = zun_session_credentials();
  if (!key) return tl::unexpected(key.error().message);
  auto filter = notification_tab_filters(tab).to_json();
  if (!filter) return tl::unexpected(std::string("Zun notification filters were invalid"));
  // The tab's filter is the only parameter, so it alone decides which notifications are touched.
  // The result carries no count, as the reply's content is not read.
  auto reply = zun_call(deleted ? "ZUNAPI_SoftDeleteAllNotifications" : "ZUNAPI_MarkAllNotificationsRead", {*filter},
                        *key);
  if (!reply) return tl::unexpected(reply.error().message);
  return NotificationBulkResult{tab, deleted};
}

}  // namespace qim_app_shared::core::zun::client
