/*
 * Runs listing, marking, deleting and counting against a fake notification service reached over
 * HTTP, then checks both the results and the calls the service received. The fixture points the
 * notification address at the fake, signs in and stores a session key, since the calls are refused
 * without these. The tests depend on the number, order and read state of the notifications it
 * adds.
 */
#include <gtest/gtest.h>

#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/backend_config.h"
#include "core/zun/client/notification_counts.h"
#include "core/zun/client/notification_listing.h"
#include "core/zun/client/notification_mutations.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_notifications/fake_notification_service.h"

namespace qim_app_shared::core::zun::client {
namespace {

using tavik::testing::FakeNotification;

class NotificationTasks : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    auto addresses = kd_sockets::service_addresses();
    addresses.notification = zun.base_url();
    kd_sockets::set_service_addresses(addresses);
    sign_in();
    kd_core::client_state_lock()->zun_session_key = "key-1";
    // Positions matter to the tests: c0 to c19 take indexes 0 to 19, p1 is at 20 and s1 is last.
    // Only s1 is added as already read.
    for (int i = 0; i < 20; ++i) zun.add({"c" + std::to_string(i), "HAPI_CreateEvent", 1000 + i});
    zun.add({"p1", "SAPI_ProfilePicEdit", 5});
    zun.add({"s1", "AccountStateChanged", 6, true});
  }
  tavik::testing::FakeNotificationService zun;
};

TEST_F(NotificationTasks, ListsATabFifteenAtATime) {
  // A blank cursor is sent as an empty string, which asks for the first page. Of the 20 calendar
  // entries 15 come back, so the next page holds 5 and its empty cursor marks the end.
  auto first = load_notifications("  ", NotificationTab::Calendar, true);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->page.items.size(), 15u);
  EXPECT_EQ(first->page.total, 20);
  auto call = zun.calls("ZUNAPI_ListNotifications").back();
  EXPECT_EQ(call.p3[0], "15");
  EXPECT_EQ(call.p3[1], "");
  EXPECT_EQ(call.authorization, "ZunSession key-1");
  auto rest = load_notifications(first->page.next_cursor, NotificationTab::Calendar, false);
  ASSERT_TRUE(rest);
  EXPECT_EQ(rest->page.items.size(), 5u);
  EXPECT_EQ(rest->page.next_cursor, "");
  auto system = load_notifications("", NotificationTab::System, true);
  ASSERT_TRUE(system);
  ASSERT_EQ(system->page.items.size(), 1u);  // the profile picture is in neither tab
  EXPECT_EQ(system->page.items[0].event.event_id, "s1");
}

TEST_F(NotificationTasks, MarksDeletesAndCounts) {
  auto counts = refresh_notification_counts();
  ASSERT_TRUE(counts);
  // Of the 22 notifications, p1 is excluded by the count filters and s1 is already read, which
  // leaves 20 unread.
  EXPECT_EQ(counts->unread, 20);  // profile pictures are not counted
  auto read = set_notification_read("c3", NotificationTab::Calendar, true);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->changed, 1);
  EXPECT_EQ(zun.calls("ZUNAPI_MarkNotificationsRead").back().p3, std::vector<std::string>{R"(["c3"])"});
  // Marking an already read notification succeeds but changes nothing.
  EXPECT_EQ(set_notification_read("c3", NotificationTab::Calendar, true)->changed, 0);
  ASSERT_TRUE(delete_notification("c4"));
  // From 20 unread, c3 was read and c4 deleted, so 18 remain.
  EXPECT_EQ(refresh_notification_counts()->unread, 18);
  // The tab's filters travel as the first argument, so the service picks the rows itself: s1 is
  // deleted, while p1 is kept by the excluded codes.
  ASSERT_TRUE(apply_to_all_notifications(NotificationTab::System, true));
  EXPECT_EQ(zun.calls("ZUNAPI_SoftDeleteAllNotifications").back().p3[0],
            notification_tab_filters(NotificationTab::System).to_json().value());
  EXPECT_EQ(zun.items().back().status, "deleted");
  EXPECT_EQ(zun.items()[20].status, "active");  // the profile picture stays
}

TEST_F(NotificationTasks, AMismatchedConfirmationNamesBothStates) {
  // The envelope reports Success, so zun_call accepts it. The error must come from comparing the
  // read flag inside p3, which is JSON text within a JSON string and therefore escaped.
  zun.server().route("/api", [](const auto&) {
    return tavik::testing::HttpReply::json(
        R"({"req":"ZUNAPI_MarkNotificationsRead","p1":"Success","p2":"","p3":["{\"changed\":1,\"read\":false}"],"p4":[],"p5":[],"p6":[]})");
  });
  auto r = set_notification_read("c1", NotificationTab::Calendar, true);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "ZUNAPI_MarkNotificationsRead confirmed read=false but read=true was requested");
  // With the key gone, the call fails on the credentials even though the account is still signed
  // in.
  kd_core::client_state_lock()->zun_session_key = "";
  EXPECT_EQ(refresh_notification_counts().error(), "Zun notifications require a signed-in Zun session");
}

}  // namespace
}  // namespace qim_app_shared::core::zun::client
