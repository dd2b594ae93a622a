/*
 * Each sync moves finished task results into the page's state, starts waiting work, then brings
 * titles and lists in line with that state. Four slots carry the tasks: one for list loads, shared
 * by both tabs, and one each for read changes, single deletions and whole-tab changes. Task values
 * come back tagged with the account that launched them and are written into the state under the
 * page mutex. Results go first because they can mark tabs unloaded or ask for a reload, which the
 * loading step then acts on. Loads for a scroll to the end go last and take the list slot only if
 * it is still free.
 */
#include "pages/notifications/notifications_sync.h"

#include <algorithm>

#include "core/kdSockets/runtime_services.h"
#include "languages/translate.h"
#include "pages/notifications/notification_texts.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::notifications {
namespace {

namespace vl = qim::vantrel_widgets::vantrel_list_view;
using client_task::TaskResult;

// The position of a tab in the arrays of NotificationListViews; the view builds its columns and
// stores `selected_tab` with the same 0 and 1.
std::size_t index_of(NotificationTab tab) { return tab == NotificationTab::Calendar ? 0 : 1; }

// Runs `body` for the page's current account in `slot`; its result carries
// that account so a later one for another account is dropped.
template <class T, class Body>
qim::Result<void> launch_for_owner(NotificationsPage& page, const std::shared_ptr<client_task::TaskSlot<Owned<T>>>& slot,
                                   std::string status, Body body) {
  // The owner is read here, at launch, and travels inside the task. Reading it when the body ends
  // would tag old data with whichever account is on show by then.
  return client_task::launch_task(slot, std::move(status),
                                  [owner = page.owner(), body = std::move(body)]() mutable -> TaskResult<Owned<T>> {
                                    auto result = body();
                                    if (!result) return tl::unexpected(result.error());
                                    return Owned<T>{owner, std::move(*result)};
                                  });
}

// A result that belongs to the account on show, else nothing.
template <class T>
std::optional<TaskResult<T>> take_current(NotificationsPage& page, client_task::TaskSlot<Owned<T>>& slot,
                                          bool* taken = nullptr) {
  // Taking empties the slot, so a result that is then dropped for its owner is gone for good.
  // `taken` is set before the checks: it says that a task ended, even when the caller gets nothing
  // to apply.
  auto result = slot.take_result();
  if (!result) return std::nullopt;
  if (taken) *taken = true;
  if (!*result) return TaskResult<T>(tl::unexpected(result->error()));
  if (result->value().owner != page.owner()) return std::nullopt;
  return TaskResult<T>(std::move(result->value().value));
}

// Writes a loaded page into its tab. An error changes only the status text and leaves the rows,
// cursor and counts as they were, but still raises the revision.
void apply_list_result(NotificationsPage& page, languages::Language language) {
  bool taken = false;
  auto result = take_current(page, *page.list_slot, &taken);
  if (taken) page.complete_refresh();  // whatever the result, a waiting pull has its answer
  if (!result) return;
  {
    std::lock_guard lock(page.mutex);
    auto& s = page.state;
    if (!*result) {
      s.status = std::string(languages::translate(language, texts::notifications::could_not_load_notifications)) +
                 ": " + result->error();
    } else {
      auto& r = result->value();
      auto& items = s.items(r.tab);
      // A first page replaces the rows, any later one goes after them: with 50 rows held, a next
      // page of 50 gives 100. The cursor moves along with the rows, and an empty one means that
      // nothing follows.
      if (r.first_page) {
        items = std::move(r.page.items);
      } else {
        std::move(r.page.items.begin(), r.page.items.end(), std::back_inserter(items));
      }
      s.cursor(r.tab) = r.page.next_cursor;
      // `std::tie` yields references, so the three assignments below write into the state's own
      // fields for this tab and not into copies.
      auto [total, read, unread] = r.tab == NotificationTab::Calendar
                                        ? std::tie(s.calendar_total, s.calendar_read, s.calendar_unread)
                                        : std::tie(s.system_total, s.system_read, s.system_unread);
      total = r.page.total;
      read = r.page.read;
      unread = r.page.unread;
      s.loaded(r.tab) = true;
      s.status = tab_name(r.tab, language) + " notifications loaded.";
    }
  }
  page.raise_content_revision();
}

// Shows a read change at once in the row and the counts, then has the tab loaded again.
void apply_read_result(NotificationsPage& page, languages::Language language) {
  auto result = take_current(page, *page.read_slot);
  if (!result) return;
  std::lock_guard lock(page.mutex);
  auto& s = page.state;
  if (!*result) {
    s.status = std::string(languages::translate(language, texts::notifications::could_not_update_notification)) + ": " +
               result->error();
    return;
  }
  const auto& r = result->value();
  auto& items = s.items(r.tab);
  std::int64_t d = 0;
  auto it = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.event.event_id == r.event_id; });
  if (it != items.end()) {
    // `d` is the change in unread rows, and the read count moves the other way. With 3 unread and
    // 5 read, marking one read gives d = -1, so 2 and 6. A row that already has the state, or is
    // not in the list, leaves d at 0, so nothing is counted twice.
    if (it->is_read != r.read) d = r.read ? -1 : 1;
    it->is_read = r.read;
  }
  auto [read, unread] = r.tab == NotificationTab::Calendar ? std::tie(s.calendar_read, s.calendar_unread)
                                                            : std::tie(s.system_read, s.system_unread);
  unread = std::max<std::int64_t>(unread + d, 0);
  read = std::max<std::int64_t>(read - d, 0);
  // Unloaded again, so start_missing_loads fetches the first page and the counts adjusted here
  // give way to the loaded ones.
  s.loaded(r.tab) = false;
  // The overall count is adjusted only once it is known; before that there is no number for `d` to
  // correct.
  if (s.counts_known) s.unread = std::max<std::int64_t>(s.unread + d, 0);
  s.status = std::string(languages::translate(language, r.changed < 1
                                                            ? texts::notifications::notification_was_already_in
                                                            : texts::notifications::notification_read_state_updated));
  page.raise_content_revision();
}

// Takes the row out at once and lets the reload bring the new counts. A failure returns early,
// with the rows kept and no reload asked for.
void apply_delete_result(NotificationsPage& page, languages::Language language) {
  auto result = take_current(page, *page.delete_slot);
  if (!result) return;
  {
    std::lock_guard lock(page.mutex);
    auto& s = page.state;
    if (!*result) {
      s.status = std::string(languages::translate(language, texts::notifications::could_not_delete_notification)) +
                 ": " + result->error();
      return;
    }
    // The event is looked for in both tabs, since the row is matched by its id alone.
    for (auto* items : {&s.calendar_items, &s.system_items}) {
      std::erase_if(*items, [&](const auto& i) { return i.event.event_id == result->value().event_id; });
    }
    s.status = std::string(languages::translate(language, texts::notifications::notification_deleted));
  }
  page.raise_content_revision();
  page.counts_stale->store(true);
  page.reload_request.store(true);
  core::kd_sockets::wake_ui();
}

// Reports a whole-tab change. The rows are not touched here: they stay until the first page loaded
// afterwards replaces them.
void apply_bulk_result(NotificationsPage& page, languages::Language language) {
  auto result = take_current(page, *page.bulk_slot);
  if (!result) return;
  {
    std::lock_guard lock(page.mutex);
    auto& s = page.state;
    if (!*result) {
      s.status = std::string(languages::translate(language, texts::notifications::could_not_update_notifications)) +
                 ": " + result->error();
      return;
    }
    s.status = tab_name(result->value().tab, language) + ": " +
               std::string(languages::translate(language, result->value().deleted
                                                              ? texts::notifications::all_notifications_deleted
                                                              : texts::notifications::all_notifications_marked_read));
    // Both tabs are fetched again. The reload request below puts the selected tab first, and the
    // other one follows in a later sync, once the list slot is free.
    s.calendar_loaded = false;
    s.system_loaded = false;
  }
  page.raise_content_revision();
  page.counts_stale->store(true);
  page.reload_request.store(true);
}

// A request waits in its cell while its slot runs a task; a refused launch
// drops it silently.
void launch_requests(NotificationsPage& page, languages::Language language) {
  // The slot is checked before the cell is emptied, because a taken request cannot be put back.
  // The three slots are independent, so a deletion can start while a read change is still running.
  if (!page.read_slot->in_flight()) {
    if (auto r = page.read_request.take()) {
      // The slot is idle (checked above), so the start is not refused.
      qim::ignore_result(
          launch_for_owner(page, page.read_slot,
                           std::string(languages::translate(language, texts::notifications::updating_notification)),
                           [r = *r] { return zc::set_notification_read(r.event_id, r.tab, r.read); }));
    }
  }
  if (!page.delete_slot->in_flight()) {
    if (auto id = page.delete_request.take()) {
      // The slot is idle (checked above), so the start is not refused.
      qim::ignore_result(
          launch_for_owner(page, page.delete_slot,
                           std::string(languages::translate(language, texts::notifications::deleting_notification)),
                           [id = *id] { return zc::delete_notification(id); }));
    }
  }
  if (!page.bulk_slot->in_flight()) {
    // This cell carries both whole-tab orders: `deleted` tells deleting from marking as read, for
    // the status text and for the task.
    if (auto r = page.delete_all_request.take()) {
      // The slot is idle (checked above), so the start is not refused.
      qim::ignore_result(launch_for_owner(
          page, page.bulk_slot,
          std::string(languages::translate(language, r->deleted ? texts::notifications::deleting_notifications
                                                                : texts::notifications::marking_notifications_read)),
          [r = *r] { return zc::apply_to_all_notifications(r.tab, r.deleted); }));
    }
  }
}

// Starts at most one first-page load: a requested reload of the selected tab, or else the first
// unloaded tab, Calendar before System.
void start_missing_loads(NotificationsPage& page, languages::Language language) {
  if (page.list_slot->in_flight()) return;
  // Reached only with the list slot idle, so a request made during a load stays set until that
  // load ends. Several requests made meanwhile become one reload.
  if (page.reload_request.exchange(false)) {
    const NotificationTab tab = page.selected_tab.load() == 1 ? NotificationTab::System : NotificationTab::Calendar;
    {
      std::lock_guard lock(page.mutex);
      page.state.loaded(tab) = false;
    }
    notifications_load_start(page, tab, true, language);
  }
  // Checked again because the reload above may just have taken the slot.
  if (page.list_slot->in_flight()) return;
  for (NotificationTab tab : {NotificationTab::Calendar, NotificationTab::System}) {
    bool loaded = true;
    {
      std::lock_guard lock(page.mutex);
      loaded = page.state.loaded(tab);
    }
    // The lock has ended by here, as notifications_load_start locks the same mutex itself.
    if (!loaded) {
      notifications_load_start(page, tab, true, language);
      return;
    }
  }
}

void update_titles(NotificationsPage& page, NotificationListViews& views, languages::Language language) {
  std::array<std::string, 2> titles;
  {
    std::lock_guard lock(page.mutex);
    const auto& s = page.state;
    titles[0] = notifications_tab_label(NotificationTab::Calendar, s.calendar_total, s.calendar_unread, language);
    titles[1] = notifications_tab_label(NotificationTab::System, s.system_total, s.system_unread, language);
  }
  // Only a title that differs is handed on, so an idle frame gives the view nothing to redraw. The
  // flag is only ever set here; the view clears it.
  for (std::size_t i = 0; i < 2; ++i) {
    if (views.titles[i] == titles[i]) continue;
    views.titles[i] = std::move(titles[i]);
    views.titles_changed[i] = true;
  }
}

void update_lists(NotificationsPage& page, NotificationListViews& views) {
  // Read before the rows. If the content changes during this pass, the older number is what gets
  // recorded below, so the next pass sees a difference and applies it.
  const std::uint64_t revision = page.content_revision.load();
  const bool loading = page.list_slot->in_flight();
  for (NotificationTab tab : {NotificationTab::Calendar, NotificationTab::System}) {
    auto& list = views.lists[index_of(tab)];
    if (!list) continue;
    std::size_t count = 0;
    bool more = false;
    {
      std::lock_guard lock(page.mutex);
      count = page.state.items(tab).size();
      more = !page.state.cursor(tab).empty();
    }
    // The count alone is not enough: marking one of 20 rows read keeps 20 but changes its look,
    // and only the revision tells. The empty `applied_revision` of the first pass differs from
    // every number, so that pass always applies.
    if (views.applied_revision != revision || list->item_count() != count) {
      list->set_count(count);
      list->empty_request = count == 0 ? 1 : 0;
      list->layout_dirty = true;
    }
    list->more_enabled = more;
    list->more_loading = loading;
    list->page_size = zc::kNotificationPageSize;
    list->end_distance = kLoadMoreDistance;
    // A first page being loaded answers a first-page request; a request for
    // the rows after the end waits for the load in flight (another tab's,
    // the slot being shared) instead of being lost, since the list raises it
    // once per scroll to the end.
    if (!more || (loading && list->more_request.kind == vl::MoreRequest::Kind::Initial)) list->more_request = {};
  }
  views.applied_revision = revision;
}

// Serves one tab's request for further rows per call, since the slot is shared; the other tab's
// request stays in its list for a later sync. It must run after update_lists, which drops requests
// of tabs without a cursor.
void load_more(NotificationsPage& page, NotificationListViews& views, languages::Language language) {
  if (page.list_slot->in_flight()) return;
  for (NotificationTab tab : {NotificationTab::Calendar, NotificationTab::System}) {
    auto& list = views.lists[index_of(tab)];
    if (!list || list->more_request.kind == vl::MoreRequest::Kind::None) continue;
    list->more_request = {};
    notifications_load_start(page, tab, false, language);
    return;
  }
}

}  // namespace

// No text means "not refused", not "started": a busy list slot and a missing next page return
// nothing too.
std::optional<std::string> notifications_load_start(NotificationsPage& page, NotificationTab tab, bool first_page,
                                                    languages::Language language) {
  if (page.list_slot->in_flight()) return std::nullopt;
  std::string cursor;
  {
    std::lock_guard lock(page.mutex);
    if (first_page) {
      // Marked loaded at launch, not on arrival. A failed load leaves the mark in place, so it is
      // not repeated every frame but waits for a reload request or another change that unloads the
      // tab.
      page.state.loaded(tab) = true;
    } else {
      cursor = page.state.cursor(tab);
      if (cursor.empty()) return std::nullopt;
    }
  }
  auto launched = launch_for_owner(
      page, page.list_slot,
      std::string(languages::translate(language, first_page ? texts::notifications::loading_notifications
                                                            : texts::notifications::loading_more_notifications)),
      [cursor, tab, first_page] { return zc::load_notifications(cursor, tab, first_page); });
  if (!launched) return launched.error().message;
  return std::nullopt;
}

void notifications_page_sync(NotificationsPage& page, NotificationListViews& views, languages::Language language) {
  apply_list_result(page, language);
  apply_read_result(page, language);
  apply_delete_result(page, language);
  apply_bulk_result(page, language);
  launch_requests(page, language);
  start_missing_loads(page, language);
  update_titles(page, views, language);
  update_lists(page, views);
  load_more(page, views, language);
}

}  // namespace qim_app_shared::pages::notifications
