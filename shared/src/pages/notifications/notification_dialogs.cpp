/*
 * Builds and opens the dialogs for one notification and for deleting a whole tab. The buttons
 * change no notification themselves: they store a request in the page and wake the UI, leaving the
 * work to whoever takes the request. The page's mutex is held only while the needed values are
 * copied out, not while texts are translated or a dialog is opened. Content is built apart from
 * opening, so it can be had without an overlay.
 */
#include "pages/notifications/notification_dialogs.h"

#include <algorithm>

#include "core/kdSockets/runtime_services.h"
#include "languages/placeholders.h"
#include "languages/translate.h"
#include "languages/translate_count.h"
#include "pages/notifications/notification_texts.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::notifications {
namespace {

// Wraps a plain callback as a dialog action, dropping the overlay arguments it does not need. With
// no callback the action stays unset and the button only closes the dialog, which is how Cancel
// and No work.
dlg::DialogButton button(std::string label, std::function<void()> act) {
  dlg::DialogButton b;
  b.label = std::move(label);
  if (act) b.action = [act = std::move(act)](dlg::OverlayHandle&, dlg::OverlayId, dlg::WidgetId) { act(); };
  b.closes = true;
  return b;
}

// The message dialogs' shared layout: padding 12 on every side, no width limits.
dlg::DialogContent message_dialog(std::string title, std::string body) {
  dlg::DialogContent c;
  c.title = std::move(title);
  c.has_title = true;
  c.body = std::move(body);
  c.padding = qim::vantrel_overlay::runtime::Insets{12, 12, 12, 12};
  c.min_size.reset();
  c.max_size.reset();
  c.has_buttons = true;
  return c;
}


}  // namespace

// The last key names the notification. Returns nothing when there are no keys or when no
// notification in that tab has the key any more, for example because it was removed after the
// press.
std::optional<dlg::DialogContent> notification_dialog_content(const std::shared_ptr<NotificationsPage>& page,
                                                              NotificationTab tab, const std::vector<std::uint64_t>& keys,
                                                              languages::Language language) {
  if (keys.empty()) return std::nullopt;
  std::string event_id;
  bool is_read = false;
  {
    std::lock_guard lock(page->mutex);
    const auto& items = page->state.items(tab);
    // Rows carry a number derived from the event id rather than the id itself, so each item's key
    // is computed again to find the match.
    auto it = std::find_if(items.begin(), items.end(),
                           [&](const auto& i) { return notification_row_key(i.event.event_id) == keys.back(); });
    if (it == items.end()) return std::nullopt;
    // Copied while the lock is held: the iterator must not be used after it, as the list may
    // change while the dialog is open.
    event_id = it->event.event_id;
    is_read = it->is_read;
  }
  auto c = message_dialog(
      std::string(languages::translate(language, texts::notifications::notification)),
      std::string(languages::translate(language, texts::notifications::manage_this_durable_notification)));
  // Label and request come from the same copy of is_read. A read notification offers "mark unread"
  // and stores read = false. The request names the wanted state instead of toggling, so it still
  // does what the label said if the notification changes meanwhile.
  c.buttons.push_back(button(std::string(languages::translate(language, is_read ? texts::notifications::mark_unread
                                                                                : texts::notifications::mark_read)),
                             [page, event_id, tab, read = !is_read] {
                               page->read_request.store(ReadChangeRequest{event_id, tab, read});
                               core::kd_sockets::wake_ui();
                             }));
  // The request is stored before the wake, so the UI finds it when it runs.
  c.buttons.push_back(button(std::string(languages::translate(language, texts::common::delete_)), [page, event_id] {
    page->delete_request.store(event_id);
    core::kd_sockets::wake_ui();
  }));
  c.buttons.push_back(button(std::string(languages::translate(language, texts::common::cancel)), nullptr));
  return c;
}

dlg::DialogContent notifications_delete_all_dialog_content(const std::shared_ptr<NotificationsPage>& page,
                                                           NotificationTab tab, languages::Language language) {
  std::int64_t total = 0;
  {
    std::lock_guard lock(page->mutex);
    // The tab's total, not the number of items in the loaded list.
    total = tab == NotificationTab::Calendar ? page->state.calendar_total : page->state.system_total;
  }
  const std::string name = tab_name(tab, language);
  // The count is used twice: first to choose the wording that fits the number, then as digits in
  // place of {count}. The tab's name replaces {tab} afterwards.
  std::string body(languages::translate_count(language, texts::notifications::soft_delete_all_count, total));
  body = languages::fill_named_placeholder(std::move(body), "{count}", std::to_string(total));
  body = languages::fill_named_placeholder(std::move(body), "{tab}", name);
  auto c = message_dialog(
      std::string(languages::translate(language, texts::notifications::delete_notifications)) + " " + name,
      std::move(body));
  c.buttons.push_back(button(std::string(languages::translate(language, texts::common::no)), nullptr));
  c.buttons.push_back(button(std::string(languages::translate(language, texts::common::yes)), [page, tab] {
    // The flag tells the two uses of this request apart: true deletes the tab's notifications,
    // false marks them read, as notifications_request_mark_all_read does.
    page->delete_all_request.store(DeleteAllRequest{tab, true});
    core::kd_sockets::wake_ui();
  }));
  return c;
}

// Opens nothing if the notification can no longer be found.
void notification_dialog_open(const dlg::OverlayHandle& overlays, const std::shared_ptr<NotificationsPage>& page,
                              NotificationTab tab, const std::vector<std::uint64_t>& keys, languages::Language language) {
  if (auto content = notification_dialog_content(page, tab, keys, language)) {
    dlg::overlay_open_dialog(overlays, dlg::application_dialog_spec(), std::move(*content));
  }
}

// Opens even when the total is 0; a caller that does not want that must check first.
void notifications_delete_all_dialog_open(const dlg::OverlayHandle& overlays,
                                          const std::shared_ptr<NotificationsPage>& page, NotificationTab tab,
                                          languages::Language language) {
  dlg::overlay_open_dialog(overlays, dlg::application_dialog_spec(),
                           notifications_delete_all_dialog_content(page, tab, language));
}

// Runs without a confirmation, unlike deleting. It shares the delete request's cell, with the flag
// set to false.
void notifications_request_mark_all_read(NotificationsPage& page, NotificationTab tab) {
  page.delete_all_request.store(DeleteAllRequest{tab, false});
  core::kd_sockets::wake_ui();
}

}  // namespace qim_app_shared::pages::notifications
