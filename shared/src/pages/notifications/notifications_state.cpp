#include "pages/notifications/notifications_state.h"

#include "core/zun/client/notification_counts.h"
#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::notifications {
namespace {

void reset_for_owner(NotificationsPage& page, const std::string& owner, languages::Language language) {
  {
    std::lock_guard lock(page.mutex);
    page.state = NotificationsPageState{};
    page.state.owner = owner;
    page.state.status = std::string(languages::translate(language, texts::notifications::waiting_for_notifications));
  }
  page.list_slot->reset();
  page.read_slot->reset();
  page.delete_slot->reset();
  page.bulk_slot->reset();
  page.count_slot->reset();
  page.read_request.take();
  page.delete_request.take();
  page.delete_all_request.take();
  page.complete_refresh();
  page.raise_content_revision();
  page.counts_stale->store(true);
}

}  // namespace

void NotificationsPage::hold_refresh(std::shared_ptr<std::atomic<bool>> done) {
  std::shared_ptr<std::atomic<bool>> earlier;
  {
    std::lock_guard lock(refresh_mutex);
    earlier = std::exchange(refresh_done, std::move(done));
  }
  if (earlier) earlier->store(true);
}

void NotificationsPage::complete_refresh() {
  std::shared_ptr<std::atomic<bool>> done;
  {
    std::lock_guard lock(refresh_mutex);
    done = std::exchange(refresh_done, nullptr);
  }
  if (done) done->store(true);
}

void notifications_host_phase(NotificationsPage& page, const std::string& account_key, languages::Language language) {
  if (page.owner() != account_key) reset_for_owner(page, account_key, language);
  if (auto result = page.count_slot->take_result()) {
    std::lock_guard lock(page.mutex);
    page.state.counts_known = true;
    if (*result && result->value().owner == page.state.owner) page.state.unread = result->value().value.unread;
  }
  if (page.count_slot->in_flight()) return;
  const bool stale = page.counts_stale->exchange(false);
  bool due = false;
  {
    std::lock_guard lock(page.mutex);
    due = !page.state.owner.empty() && (stale || !page.state.counts_known);
  }
  if (!due) return;
  // A refused start is silent; the next mark or reset asks again.
  qim::ignore_result(client_task::launch_task(
      page.count_slot, std::string(languages::translate(language, texts::notifications::refreshing_notification_count)),
      [owner = account_key]() -> client_task::TaskResult<Owned<zc::ZunNotificationCounts>> {
        auto counts = zc::refresh_notification_counts();
        if (!counts) return tl::unexpected(counts.error());
        return Owned<zc::ZunNotificationCounts>{owner, *counts};
      }));
}

}  // namespace qim_app_shared::pages::notifications
