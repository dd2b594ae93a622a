/*
 * Drives the notifications page one frame at a time against a fake notification service and checks
 * what it shows and which requests it sends. Most tests work on bare lists: a frame runs the host
 * phase and then the sync, which carry finished task results into the page's state and from there
 * into lists and titles. Others mount the real widgets in a controller, and one draws them and
 * reads the pixels back. The loads run in background tasks, so a test repeats frames until a
 * condition holds, usually together with idle slots. One test needs neither page nor service and
 * checks the text helpers directly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <thread>

#include "gpu/gpu.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_render.h"
#include "vantrel_renderer/runtime_renderer_surface.h"
#include "vantrel_renderer/scene_prepare/render_items.h"

#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/backend_config.h"
#include "core/zun/client/calendar_notification.h"
#include "pages/notifications/notification_dialogs.h"
#include "pages/notifications/notification_texts.h"
#include "pages/notifications/notifications_sync.h"
#include "pages/notifications/notifications_view.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "local_settings/local_settings.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_notifications/fake_notification_service.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::pages::notifications {
namespace {

using namespace std::chrono_literals;
namespace vl = qim::vantrel_widgets::vantrel_list_view;
namespace vc = qim::vantrel_controller;
constexpr auto kEnglish = local_settings::Language::en;

// Starts each test signed in as user-1 with a valid notification key and twenty stored Calendar
// events. The members are constructed before SetUp runs, so the fake already has a base address to
// hand out there.
class NotificationsPageTest : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    auto addresses = core::kd_sockets::service_addresses();
    // Only the notification address is replaced; the others stay as the base fixture left them.
    // This has to happen before the first frame, which already starts a load.
    addresses.notification = zun.base_url();
    core::kd_sockets::set_service_addresses(addresses);
    sign_in("user-1");
    core::kd_core::client_state_lock()->zun_session_key = "key-1";
    // Twenty events are more than one page of 15, so a first load leaves 5 to fetch. The ids run
    // from c0 to c19, and no System notification is added, which is why that tab is expected to
    // stay at 0.
    for (int i = 0; i < 20; ++i) zun.add({"c" + std::to_string(i), "HAPI_CreateEvent", 1000 + i});
    // No widget tree builds the lists here, so the fixture makes both by hand, empty. Their row
    // builder returns a blank description, because these tests look at the item count and the load
    // flags and never at a row.
    for (auto& list : views.lists) {
      list = std::make_shared<vl::VirtualList>(0, [](std::uint64_t) { return vl::RowDescription{}; }, 88.0f,
                                               vl::SelectionMode::None);
    }
  }
  void frame() {
    // The user is read again in each frame, so a sign-in between two frames reaches the page as an
    // account switch. The name is copied out in a statement of its own, which ends the lock before
    // the host phase runs.
    const std::string user = core::kd_core::client_state_lock()->user_uuid;
    notifications_host_phase(*page, user, kEnglish);
    notifications_page_sync(*page, views, kEnglish);
  }
  // Runs frames until `done` holds, for at most 30 s.
  bool frames_until(const std::function<bool()>& done) { return until(done, [&] { frame(); }); }
  // The same with the mounted page: each turn is a frame of its view and a
  // layout, as the window's loop runs them.
  bool view_frames_until(vc::VantrelController& c, NotificationsViews& built, const std::function<bool()>& done) {
    return until(done, [&] {
      notifications_host_phase(*page, "user-1", kEnglish);
      notifications_view_sync(c, built, *page, kEnglish);
      vc::controller_ensure_layout(c);
    });
  }
  // On a timeout, says what the page and the fake had come to, so a failure
  // on a loaded machine shows whether a request failed, hung or never left.
  bool until(const std::function<bool()>& done, const std::function<void()>& turn) {
    // The steady clock keeps the limit right when the system time is changed. Each pass takes its
    // turn before asking `done`, so a condition never passes without at least one frame.
    const auto wait_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Every status the page showed on the way, in order: a load that failed
    // and was followed by another tab's is otherwise hidden by the later one.
    std::vector<std::string> statuses;
    while (std::chrono::steady_clock::now() < wait_end) {
      turn();
      {
        // The lock covers only the copy of the status and is released before `done` and the sleep,
        // so the page's tasks are not held up. A status is stored when it differs from the last
        // one: A, A, B, A becomes A, B, A.
        std::lock_guard lock(page->mutex);
        if (statuses.empty() || statuses.back() != page->state.status) statuses.push_back(page->state.status);
      }
      if (done()) return true;
      std::this_thread::sleep_for(5ms);
    }
    const auto slot = [](const char* name, const auto& s) {
      return std::string(name) + (s->in_flight() ? " running" : "") + (s->has_result() ? " holding a result" : "") + "; ";
    };
    std::string calls;
    for (const auto& call : zun.calls()) calls += call.operation + " ";
    // Taken after the last frame and kept while the message is put together, since the message
    // reads the page's rows. ADD_FAILURE does not stop the test; the false returned below does,
    // through the caller's ASSERT_TRUE.
    std::lock_guard lock(page->mutex);
    ADD_FAILURE() << "rows " << page->state.calendar_items.size() << "/" << page->state.system_items.size() << "; "
                  << slot("list", page->list_slot) << slot("read", page->read_slot) << slot("count", page->count_slot)
                  << slot("bulk", page->bulk_slot) << "the fake saw: " << calls
                  << "; the page's statuses, in order:" << [&] {
                       std::string all;
                       for (const auto& status : statuses) all += "\n  " + status;
                       return all;
                     }();
    return false;
  }
  // No task runs and none has left a result the page has yet to take: a task
  // may finish between a frame and this check, and its result only counts
  // once a frame has applied it.
  bool idle() {
    const auto settled = [](const auto& slot) { return !slot->in_flight() && !slot->has_result(); };
    return settled(page->list_slot) && settled(page->read_slot) && settled(page->delete_slot) &&
           settled(page->bulk_slot) && settled(page->count_slot);
  }
  // Counts what the sync has put into the list, not what the page's state holds, so waiting on it
  // also proves that the result reached the view. Calendar is index 0 and System index 1, as in
  // `views.titles`.
  std::size_t rows(NotificationTab tab) { return views.lists[tab == NotificationTab::Calendar ? 0 : 1]->item_count(); }

  tavik::testing::FakeNotificationService zun;
  // Shared because the dialogs and the mounted view are handed the page as a shared pointer.
  std::shared_ptr<NotificationsPage> page = std::make_shared<NotificationsPage>();
  NotificationListViews views;
};

// With 20 events the first load gives 15 rows and leaves more to ask for. The second gives the
// other 5, and as 20 of 20 are then loaded the list must stop asking.
TEST_F(NotificationsPageTest, ListsFifteenThenTheRestAsTheUserScrolls) {
  ASSERT_TRUE(frames_until([&] { return rows(NotificationTab::Calendar) == 15 && idle(); }));
  EXPECT_EQ(views.titles[0], "Calendar — 20 total, 20 unread");
  EXPECT_EQ(views.titles[1], "System — 0 total, 0 unread");
  EXPECT_TRUE(views.lists[0]->more_enabled);
  EXPECT_EQ(views.lists[0]->end_distance, 4u);
  EXPECT_EQ(page->state.unread, 20);
  // Stands in for the scroll: the request is written straight into the list, and the next sync
  // finds it there.
  views.lists[0]->more_request.kind = vl::MoreRequest::Kind::After;  // scrolled near the end
  ASSERT_TRUE(frames_until([&] { return rows(NotificationTab::Calendar) == 20 && idle(); }));
  EXPECT_FALSE(views.lists[0]->more_enabled);
  EXPECT_EQ(zun.calls("ZUNAPI_ListNotifications").size(), 3u);  // Calendar twice, System once
}

// The list asks for the rows after its end once per scroll there; a load in
// flight for another tab (they share one slot) holds the request back
// rather than losing it.
TEST_F(NotificationsPageTest, AScrollToTheEndWhileAnotherLoadRunsIsServedAfterIt) {
  ASSERT_TRUE(frames_until([&] { return rows(NotificationTab::Calendar) == 15 && idle(); }));
  // Occupies the shared list slot by hand. No task is attached to it, so it stays taken until the
  // test gives it up and the outcome does not depend on timing.
  auto other = page->list_slot->start("another load");
  ASSERT_TRUE(other);
  views.lists[0]->more_request.kind = vl::MoreRequest::Kind::After;
  // Three frames see the request while the slot is taken. The count has to stay at 15, and the
  // request has to survive all three.
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(rows(NotificationTab::Calendar), 15u);
  // Frees the slot. The request is not set again, so reaching 20 rows shows that the earlier one
  // was kept.
  page->list_slot->abandon();
  ASSERT_TRUE(frames_until([&] { return rows(NotificationTab::Calendar) == 20 && idle(); }));
}

TEST_F(NotificationsPageTest, MarkReadSendsTheIdAndLowersTheCounts) {
  ASSERT_TRUE(frames_until([&] { return rows(NotificationTab::Calendar) == 15 && idle(); }));
  // The row key is derived from the notification's id, so the test can name the row of c2 without
  // looking it up in the list.
  const std::uint64_t key = notification_row_key("c2");
  auto dialog = notification_dialog_content(page, NotificationTab::Calendar, {7, key}, kEnglish);
  ASSERT_TRUE(dialog);
  ASSERT_EQ(dialog->buttons.size(), 3u);
  EXPECT_EQ(dialog->buttons[0].label, "Mark Read");
  auto overlays = qim::vantrel_overlay::runtime::overlay_runtime_new();
  // Presses the button by calling its action, with an overlay runtime made only to satisfy the
  // signature.
  dialog->buttons[0].action(overlays, 1, 0);
  // Both halves are needed: the fake has seen the call before the page has applied the answer, and
  // an idle page alone could mean that nothing was sent yet.
  ASSERT_TRUE(frames_until([&] { return !zun.calls("ZUNAPI_MarkNotificationsRead").empty() && idle(); }));
  // The parameter is a list holding one string, and that string is itself a JSON array of ids.
  EXPECT_EQ(zun.calls("ZUNAPI_MarkNotificationsRead").back().p3, std::vector<std::string>{R"(["c2"])"});
  // Marking lowers the unread count from 20 to 19 and leaves the total at 20, because the
  // notification still exists.
  EXPECT_EQ(page->state.unread, 19);
  ASSERT_TRUE(frames_until([&] { return views.titles[0] == "Calendar — 20 total, 19 unread"; }));
  // A row that matches no loaded notification gives no dialog, so a caller has to test the result
  // before using it.
  EXPECT_FALSE(notification_dialog_content(page, NotificationTab::Calendar, {12345}, kEnglish));
}

TEST_F(NotificationsPageTest, DeleteAllAsksFirstThenSendsTheTabFilter) {
  ASSERT_TRUE(frames_until([&] { return rows(NotificationTab::Calendar) == 15 && idle(); }));
  auto dialog = notifications_delete_all_dialog_content(page, NotificationTab::Calendar, kEnglish);
  EXPECT_EQ(dialog.title, "Delete Notifications Calendar");
  // `rfind` with position 0 is a starts-with test: it gives 0 when the body begins with this
  // sentence and lets more text follow.
  EXPECT_EQ(std::get<std::string>(dialog.body).rfind("Soft delete all 20 Calendar notifications?", 0), 0u);
  // The total is set by hand to reach the wording for a single notification. It is put back to 20
  // before the next frame, so the rest of the test goes on from the loaded state.
  page->state.calendar_total = 1;
  EXPECT_EQ(std::get<std::string>(notifications_delete_all_dialog_content(page, NotificationTab::Calendar, kEnglish).body)
                .rfind("Soft delete the 1 Calendar notification?", 0),
            0u);
  page->state.calendar_total = 20;
  // Gives the page a frame in which it could send a request, so that the empty call list below
  // means something.
  frame();
  EXPECT_TRUE(zun.calls("ZUNAPI_SoftDeleteAllNotifications").empty());  // asking deletes nothing
  auto overlays = qim::vantrel_overlay::runtime::overlay_runtime_new();
  ASSERT_EQ(dialog.buttons.size(), 2u);
  EXPECT_EQ(dialog.buttons[0].label, "No");
  // The refusing button carries no action at all, so whatever runs the buttons must accept an
  // empty one.
  EXPECT_FALSE(dialog.buttons[0].action);
  dialog.buttons[1].action(overlays, 1, 0);
  ASSERT_TRUE(frames_until([&] { return rows(NotificationTab::Calendar) == 0 && idle(); }));
  // The request must carry the Calendar tab's own filter, which is what keeps the deletion from
  // reaching the System tab.
  EXPECT_EQ(zun.calls("ZUNAPI_SoftDeleteAllNotifications").back().p3[0],
            zc::notification_tab_filters(NotificationTab::Calendar).to_json().value());
}

TEST_F(NotificationsPageTest, AnAccountSwitchDuringASlowLoadShowsNothingOld) {
  // Holds each answer back for 300 ms, long enough for the account to change while the first load
  // is still running. It must be set before the first frame, which starts that load.
  zun.server().set_behaviour("/api", tavik::testing::RouteBehaviour{.delay = 300ms});
  frame();
  ASSERT_TRUE(page->list_slot->in_flight());
  sign_in("user-2");  // no notification key: its own loads fail
  core::kd_core::client_state_lock()->zun_session_key = "";
  // This status can only come from the new account's load, as the old one was sent with a valid
  // key. Seeing it shows that the page has moved on to user-2 while the old answer may still be on
  // its way.
  ASSERT_TRUE(frames_until([&] { return page->state.status.rfind("Could not load notifications", 0) == 0; }));
  // Waiting 400 ms outlasts the 300 ms delay, so the old answer has had time to arrive. The five
  // frames after it give the page its chances to apply that answer, which it must not take.
  std::this_thread::sleep_for(400ms);  // the old load answers meanwhile
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(page->state.owner, "user-2");
  EXPECT_TRUE(page->state.calendar_items.empty());
  EXPECT_EQ(rows(NotificationTab::Calendar), 0u);
  EXPECT_EQ(views.titles[0], "Calendar — 0 total, 0 unread");
  zun.server().clear_behaviour("/api");
  // Lets the background tasks end while the fake server still exists; it is destroyed with the
  // fixture.
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(5s));
}

TEST(NotificationTexts, CodesTitlesAndLabels) {
  struct Case {
    std::string code;
    std::string want;
  };
  // The cases pin these rules: the prefix goes and inner capitals start new words, underscores
  // turn into spaces, a digit between words leaves the code as it is, a bare prefix falls back to
  // a general title, and leading space is ignored. In the last one the upper case of ß is two
  // letters, so the result grows: "ßtraße" becomes "SStraße".
  const Case cases[] = {
      {"HAPI_SyncHorlane", "Sync Horlane"},
      {"account_state_changed", "Account state changed"},
      {"Event2Created", "Event2Created"},
      {"HAPI_", "System notification"},
      {" HAPI_CreateEvent", "Create Event"},
      {"ßtraße", "SStraße"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(humanize_code(c.code, kEnglish), c.want);
  }
  // Each code of the Calendar tab has a title of its own, never its code in words.
  std::set<std::string> titles;
  // A title equal to the code in words would mean that the kind fell through to the general rule.
  // The set drops equal titles, so its size also shows that no two kinds share one. A new kind
  // changes the 11 expected below.
  for (const auto& entry : zc::calendar_notification_kinds()) {
    zc::ZunNotificationItem item;
    item.event.api_code = std::string(entry.code);
    const std::string title = notification_display(item, NotificationTab::Calendar, nullptr, kEnglish).title;
    EXPECT_NE(title, humanize_code(entry.code, kEnglish)) << entry.code;
    titles.insert(title);
  }
  EXPECT_EQ(titles.size(), 11u);
  // A negative unread count is shown as 0, here for -3.
  EXPECT_EQ(notifications_tab_label(NotificationTab::Calendar, 12, -3, kEnglish), "Calendar — 12 total, 0 unread");
  EXPECT_EQ(notification_row_key(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(notification_row_key("a"), notification_row_key("a"));

  zc::ZunNotificationItem item;
  item.event.api_code = " HAPI_CreateEvent";
  item.event.actor_user_id = "   ";
  // Each field has a first choice that must be passed over. The blank `calendarUuid` gives way to
  // `calendar_uuid`, so the label is "c1"; "red" is no hex colour, so "#00ff00" is used and
  // becomes {0, 1, 0, 1}. The actor of three spaces counts as missing and reads "System".
  item.event.payload = nlohmann::json::parse(
      R"({"calendarUuid":"   ","calendar_uuid":"c1","calendarColor":"red","colourHex":"#00ff00"})");
  auto d = notification_display(item, NotificationTab::Calendar, nullptr, kEnglish);
  EXPECT_EQ(d.title, "Create Event");
  EXPECT_EQ(d.label, "c1");
  EXPECT_EQ(d.colour, (std::array<float, 4>{0, 1, 0, 1}));
  EXPECT_EQ(d.subject, "Untitled event");
  EXPECT_EQ(d.actor, "System");
  // A payload that is an array has no named fields, and the label must fall back to the tab's name
  // instead of failing.
  item.event.payload = nlohmann::json::array();
  EXPECT_EQ(notification_display(item, NotificationTab::Calendar, nullptr, kEnglish).label, "Calendar");
}

}  // namespace
}  // namespace qim_app_shared::pages::notifications

namespace qim_app_shared::pages::notifications {
namespace {

TEST_F(NotificationsPageTest, MarksBetweenFramesMakeOneCountRequest) {
  ASSERT_TRUE(frames_until([&] { return rows(NotificationTab::Calendar) == 15 && idle(); }));
  const auto before = zun.calls("ZUNAPI_GetNotificationCounts").size();
  // The first load has already asked for the counts once, so the marks below are measured against
  // 1.
  EXPECT_EQ(before, 1u);
  // The mark is a flag and not a counter: setting it twice before a frame leaves the same true,
  // which one request answers.
  page->counts_stale->store(true);  // two notification events before the next frame
  page->counts_stale->store(true);
  ASSERT_TRUE(frames_until([&] { return zun.calls("ZUNAPI_GetNotificationCounts").size() > before && idle(); }));
  // Five more frames would bring out a second request if the flag had not been cleared. The total
  // must stay at 2.
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(zun.calls("ZUNAPI_GetNotificationCounts").size(), before + 1);
}

}  // namespace
}  // namespace qim_app_shared::pages::notifications


namespace qim_app_shared::pages::notifications {
namespace {

namespace vc = qim::vantrel_controller;

TEST_F(NotificationsPageTest, TheMountedPageShowsItsCountsAndRows) {
  auto c = vc::controller_new({800, 900, 1});
  auto overlays = qim::vantrel_overlay::runtime::overlay_runtime_new();
  const auto root = vc::controller_insert_widget(*c, std::nullopt, {400, 450, 800, 900}, {},
                                                 std::make_unique<qim::vantrel_widgets::vantrel_flex::VantrelColumn>());
  auto built = notifications_view_build(*c, root, page, overlays, kEnglish);
  // Counts the list's mounted children, spacers included, and gives 0 when the list has no entry
  // in the controller.
  auto rows_mounted = [&] {
    const auto* entry = vc::controller_entry(*c, built.list_views[0]);
    return entry ? entry->children.size() : 0u;
  };
  ASSERT_TRUE(view_frames_until(*c, built, [&] {
    return rows_mounted() >= 3 && idle() && page->state.calendar_items.size() >= 15;
  }));
  auto* header = vc::controller_widget_as<qim::vantrel_widgets::vantrel_text::VantrelText>(*c, built.header_texts[0]);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->text, "Calendar — 20 total, 20 unread");
  EXPECT_GE(rows_mounted(), 3u);  // rows and the spacers standing for the rest
  EXPECT_EQ(built.lists.lists[0]->item_count(), 15u);

  // Pulling the list past its top asks for the first page again; the pull's
  // feedback runs until that page has arrived.
  auto* view = vc::controller_widget_as<vl::VantrelListView>(*c, built.list_views[0]);
  // The pull works only on a list with a refresh control, so both the widget and its control are
  // checked before they are used.
  ASSERT_TRUE(view && view->refresh());
  const auto lists_before = zun.calls("ZUNAPI_ListNotifications").size();
  view->scroll_gesture_begin();
  // Scroll distances are in units where the window's height is 2, so 160 pixels of 900 become 320
  // / 900, about 0.36. The sign is negative to pull past the top. The refresh starts at the
  // release, so the gesture has to be begun, moved and ended in this order.
  vc::controller_scroll_widget(*c, built.list_views[0], -160.0f * 2.0f / 900.0f);
  view->scroll_gesture_end(false, std::chrono::steady_clock::now());
  ASSERT_TRUE(view->refresh()->refreshing());
  // The test keeps its own reference to this refresh's flag, copied under the mutex that guards
  // it, so the flag can still be read later whatever the page does with its own pointer.
  std::shared_ptr<std::atomic<bool>> done;
  {
    std::lock_guard lock(page->refresh_mutex);
    done = page->refresh_done;
  }
  ASSERT_TRUE(done);
  EXPECT_FALSE(done->load());
  ASSERT_TRUE(view_frames_until(*c, built, [&] { return done->load() && idle(); }));
  const auto calls = zun.calls("ZUNAPI_ListNotifications");
  // One pull costs exactly one list request: the other tab is not loaded again.
  ASSERT_EQ(calls.size(), lists_before + 1);
  // Still 15 and not 30, so the arriving page was not appended to the old rows.
  EXPECT_EQ(built.lists.lists[0]->item_count(), 15u);  // the first page replaced the list
}

TEST_F(NotificationsPageTest, TappingARowOpensItsNotificationDialog) {
  auto c = vc::controller_new({800, 900, 1});
  auto overlays = qim::vantrel_overlay::runtime::overlay_runtime_new();
  const auto root = vc::controller_insert_widget(*c, std::nullopt, {400, 450, 800, 900}, {},
                                                 std::make_unique<qim::vantrel_widgets::vantrel_flex::VantrelColumn>());
  auto built = notifications_view_build(*c, root, page, overlays, kEnglish);
  // The mounted rows, told from the list's spacers by their height.
  const auto rows = [&] {
    std::vector<vc::WidgetId> out;
    if (const auto* list = vc::controller_entry(*c, built.list_views[0])) {
      for (const auto child : list->children) {
        const auto* entry = vc::controller_entry(*c, child);
        if (entry && entry->layout_props.min_height == 88.0f) out.push_back(child);
      }
    }
    return out;
  };
  ASSERT_TRUE(view_frames_until(*c, built, [&] { return !rows().empty() && idle(); }));
  // Nothing may be pending before the tap, or the check after it would prove nothing.
  ASSERT_FALSE(qim::vantrel_overlay::runtime::overlay_has_pending_work(overlays));

  // A tap in the middle of a row, where its texts are, as a click lands.
  const auto& r = vc::controller_entry(*c, rows().front())->arranged_rect;
  EXPECT_TRUE(vc::controller_dispatch_tap(*c, {r.x, r.y}));
  EXPECT_TRUE(qim::vantrel_overlay::runtime::overlay_has_pending_work(overlays)) << "no dialog was opened";
}

}  // namespace
}  // namespace qim_app_shared::pages::notifications

namespace qim_app_shared::pages::notifications {
namespace {

namespace gpu = qim::gpu;
namespace vr = qim::vantrel_renderer;

// The page drawn by the OpenGL renderer and read back; the picture is kept
// in the build folder for a look by eye.
TEST_F(NotificationsPageTest, DrawnPageShowsUnreadRowsInThePrimaryTextColour) {
  constexpr std::uint32_t kW = 480, kH = 640;
  // Restricted to the OpenGL backend with a headless surface, so no window is needed.
  auto instance = gpu::create_instance({gpu::BackendSet::only(gpu::Backend::Gl)});
  auto surface = *instance->create_headless_surface();
  auto health = std::make_shared<vr::interop::DeviceHealth>();
  auto context = vr::render_context_create(vr::RenderSurface{instance, surface, nullptr, kW, kH}, {health, 900});
  ASSERT_TRUE(context) << context.error().message;

  auto c = vc::controller_new({kW, kH, 1});
  auto overlays = qim::vantrel_overlay::runtime::overlay_runtime_new();
  qim::vantrel_widgets::vantrel_flex::FlexLayout whole;
  whole.cross_alignment = qim::vantrel_widgets::vantrel_flex::CrossAlignment::Stretch;
  const auto root = vc::controller_insert_widget(*c, std::nullopt, {0, 0, 2, 2}, {},  // the whole window
                                                 std::make_unique<qim::vantrel_widgets::vantrel_flex::VantrelColumn>(whole));
  auto built = notifications_view_build(*c, root, page, overlays, kEnglish);
  ASSERT_TRUE(view_frames_until(*c, built, [&] { return idle() && page->state.calendar_items.size() >= 15; }));
  // Further frames after the last load, so that rows which arrived at the end are mounted and laid
  // out before the scene is taken.
  for (int i = 0; i < 3; ++i) {
    notifications_view_sync(*c, built, *page, kEnglish);
    vc::controller_ensure_layout(*c);
  }
  const auto theme = qim::vantrel_theme::theme();
  vr::RenderFrameRequest r;
  // Turns the laid-out widgets into render items once. The picture shows this moment, and later
  // changes to the page do not reach it.
  r.scene.items = std::make_shared<const vr::PreparedItems>(vr::render_items_from_visual_scene(vc::controller_build_scene(*c)));
  r.scene.offsets = std::make_shared<const vr::TransformOffsetMap>();
  r.scene.scene_generation = 1;
  r.scene.viewport = {float(kW), float(kH)};
  r.scene.clear_colour = theme.window_background;
  r.key = {0, 0, 1};
  vr::renderer_render_frame(*context->renderer, r);
  auto frame = surface->acquire();
  const auto px = *context->renderer->device->read_texture(*frame.texture);
  // A lost device would leave pixels that say nothing about the page, so the test stops here
  // before judging them.
  ASSERT_FALSE(health->lost_reason());

  std::ofstream out(std::string(TAVIK_BINARY_DIR) + "/notifications_page.ppm", std::ios::binary);
  // The binary PPM format has a short text header and then three bytes a pixel, so the fourth byte
  // of each pixel read back is skipped.
  out << "P6\n" << kW << " " << kH << "\n255\n";
  for (std::size_t i = 0; i < px.size(); i += 4) out.write(reinterpret_cast<const char*>(&px[i]), 3);

  // Unread rows: their bold titles reach the primary text colour below the
  // tab bar and header row.
  const int want[3] = {int(theme.text_colour & 0xff), int((theme.text_colour >> 8) & 0xff),
                       int((theme.text_colour >> 16) & 0xff)};
  // Looks for the pixel closest to the text colour. A pixel's distance is its worst channel, so
  // differences of 10, 3 and 24 count as 24, which just passes. Some slack is needed because
  // smoothed glyph edges blend with the background. Starting at 255, the largest possible
  // distance, lets any pixel improve it.
  int best = 255;
  for (std::uint32_t y = 120; y < kH; ++y) {
    for (std::uint32_t x = 0; x < kW; ++x) {
      const std::size_t i = (std::size_t(y) * kW + x) * 4;
      best = std::min(best, std::max({std::abs(int(px[i]) - want[0]), std::abs(int(px[i + 1]) - want[1]),
                                      std::abs(int(px[i + 2]) - want[2])}));
    }
  }
  EXPECT_LE(best, 24);

  // Each row's calendar dot: the default calendar blue, solid at its centre
  // (8 by 8, left of the label, on the label line).
  int dots = 0;
  for (std::uint32_t y = 0; y < kH; ++y) {
    // Only the left 60 columns are searched, where the dots lie, so similar blues elsewhere in the
    // rows are not counted.
    for (std::uint32_t x = 0; x < 60; ++x) {
      const std::size_t i = (std::size_t(y) * kW + x) * 4;
      dots += std::abs(int(px[i]) - 151) <= 3 && std::abs(int(px[i + 1]) - 182) <= 3 && std::abs(int(px[i + 2]) - 227) <= 3;
    }
  }
  // A full dot has 64 pixels; asking for 36 of them leaves room for rounded corners and blended
  // edges. Five rows make 180.
  EXPECT_GE(dots, 5 * 36);  // at least five rows' dots, most of each 8 by 8 square
}

}  // namespace
}  // namespace qim_app_shared::pages::notifications
