/*
 * Loads one page of a tab's notifications: credentials and filter come first, then the call, the
 * strict read of the first p3 entry, and a pass that fills in each event's actor.
 */
#include "core/zun/client/notification_listing.h"

#include "base/unicode_space.h"
#include "core/kdCore/realtime/realtime_event.h"
#include "core/kdSockets/text_util.h"
#include "core/zun/client/zun_client.h"

namespace qim_app_shared::core::zun::client {

client_task::TaskResult<NotificationListResult> load_notifications(const std::string& cursor, NotificationTab tab,
                                                                   bool first_page) {
  auto key = zun_session_credentials();
  if (!key) return tl::unexpected(key.error().message);
  auto filter = notification_tab_filters(tab).to_json();
  if (!filter) return tl::unexpected(std::string("Zun notification filters were invalid"));
  // The parameters are positional texts, so their order matters; the page size goes as "15".
  auto reply = zun_call("ZUNAPI_ListNotifications",
                        {std::to_string(kNotificationPageSize), std::string(qim::trim_unicode_space(cursor)), *filter},
                        *key);
  if (!reply) return tl::unexpected(reply.error().message);
  if (reply->p3.empty()) return tl::unexpected(std::string("Zun notification response was empty"));
  auto page = read_notification_page(reply->p3.front());
  if (!page) return tl::unexpected(std::string("Zun notification page was invalid"));
  // The record reader leaves actor_texts and actor at their defaults; they are derived here, once
  // payload and actor_user_id are known.
  for (auto& item : page->items) {
    std::tie(item.event.actor_texts, item.event.actor) =
        kd_core::event_actor(item.event.payload, item.event.actor_user_id);
  }
  // tab and first_page are handed back unchanged, and first_page plays no part in the request.
  return NotificationListResult{std::move(*page), tab, first_page};
}

}  // namespace qim_app_shared::core::zun::client
