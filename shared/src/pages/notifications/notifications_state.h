#pragma once
// The notifications page's shared state: both lists with their cursors and
// counts, the status line and the unread count. The host owns it, resets it
// whenever the signed-in account changes and keeps the unread count; the
// page controller, its tasks and its dialogs reach it through this record.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/calendar_store/calendar_handle.h"
#include "core/kdSockets/client_task/task_slot.h"
#include "core/zun/client/notification_listing.h"
#include "core/zun/client/notification_mutations.h"
#include "languages/language.h"

namespace qim_app_shared::pages::notifications {

namespace zc = core::zun::client;
using zc::NotificationTab;
using CalendarStoreHandle = qim_app_shared::core::calendar_store::CalendarHandle;

struct NotificationsPageState {
  std::string owner;  // the account the state belongs to
  std::vector<zc::ZunNotificationItem> calendar_items;
  std::vector<zc::ZunNotificationItem> system_items;
  std::string calendar_cursor;
  std::string system_cursor;
  std::string status;
  std::int64_t calendar_total = 0, calendar_read = 0, calendar_unread = 0;
  std::int64_t system_total = 0, system_read = 0, system_unread = 0;
  std::int64_t unread = 0;  // page-wide, kept by the count task
  bool calendar_loaded = false;
  bool system_loaded = false;
  bool counts_known = false;

  std::vector<zc::ZunNotificationItem>& items(NotificationTab tab) {
    return tab == NotificationTab::Calendar ? calendar_items : system_items;
  }
  std::string& cursor(NotificationTab tab) { return tab == NotificationTab::Calendar ? calendar_cursor : system_cursor; }
  bool& loaded(NotificationTab tab) { return tab == NotificationTab::Calendar ? calendar_loaded : system_loaded; }
};

struct ReadChangeRequest {
  std::string event_id;
  NotificationTab tab = NotificationTab::Calendar;
  bool read = true;
};

struct DeleteAllRequest {
  NotificationTab tab = NotificationTab::Calendar;
  bool deleted = true;  // false: mark all read
};

/// A request a dialog leaves for the page's next frame; a second request
/// before the page took the first replaces it.
template <class T>
class RequestCell {
 public:
  void store(T request) {
    std::lock_guard lock(m_mutex);
    m_request = std::move(request);
  }
  std::optional<T> take() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_request, std::nullopt);
  }
  std::optional<T> peek() const {
    std::lock_guard lock(m_mutex);
    return m_request;
  }

 private:
  mutable std::mutex m_mutex;
  std::optional<T> m_request;
};

/// A task result together with the account it was started for: a result for
/// another account never reaches the page.
template <class T>
struct Owned {
  std::string owner;
  T value;
};

struct NotificationsPage {
  std::mutex mutex;  // guards `state`
  NotificationsPageState state;

  std::shared_ptr<client_task::TaskSlot<Owned<zc::NotificationListResult>>> list_slot =
      std::make_shared<client_task::TaskSlot<Owned<zc::NotificationListResult>>>();
  std::shared_ptr<client_task::TaskSlot<Owned<zc::NotificationReadResult>>> read_slot =
      std::make_shared<client_task::TaskSlot<Owned<zc::NotificationReadResult>>>();
  std::shared_ptr<client_task::TaskSlot<Owned<zc::NotificationDeleteResult>>> delete_slot =
      std::make_shared<client_task::TaskSlot<Owned<zc::NotificationDeleteResult>>>();
  std::shared_ptr<client_task::TaskSlot<Owned<zc::NotificationBulkResult>>> bulk_slot =
      std::make_shared<client_task::TaskSlot<Owned<zc::NotificationBulkResult>>>();
  std::shared_ptr<client_task::TaskSlot<Owned<zc::ZunNotificationCounts>>> count_slot =
      std::make_shared<client_task::TaskSlot<Owned<zc::ZunNotificationCounts>>>();

  RequestCell<ReadChangeRequest> read_request;
  RequestCell<std::string> delete_request;
  RequestCell<DeleteAllRequest> delete_all_request;

  std::atomic<bool> reload_request{false};
  /// The unread count wants a refresh; shared with the host's realtime cells.
  std::shared_ptr<std::atomic<bool>> counts_stale = std::make_shared<std::atomic<bool>>(false);
  std::atomic<std::uint64_t> content_revision{0};
  std::atomic<int> selected_tab{0};  // 0 Calendar, 1 System; survives page changes
  std::mutex refresh_mutex;  // guards `refresh_done`
  std::shared_ptr<std::atomic<bool>> refresh_done;
  /// The calendar store the rows take their display zone and calendars from;
  /// set once by the owner before the page is built. None: UTC, no calendars.
  std::optional<CalendarStoreHandle> calendar;

  void raise_content_revision() { content_revision.fetch_add(1); }

  /// A pull-to-refresh waits for the next list result; a second pull before
  /// then ends the first one's feedback and takes its place.
  void hold_refresh(std::shared_ptr<std::atomic<bool>> done);
  /// A list result arrived: ends the waiting pull's feedback.
  void complete_refresh();
  std::string owner() {
    std::lock_guard lock(mutex);
    return state.owner;
  }
};

/// The host's notifications phase, every frame: follows the signed-in
/// account (`account_key`, empty when signed out), resetting the state and
/// every task of the page on a change; takes the count result; starts the
/// count task when it is stale or was never loaded.
void notifications_host_phase(NotificationsPage& page, const std::string& account_key, languages::Language language);

}  // namespace qim_app_shared::pages::notifications
