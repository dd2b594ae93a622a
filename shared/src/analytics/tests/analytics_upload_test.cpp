/*
 * Runs the recordings, the stored ledger and the upload task together against a local test server
 * that plays the identity service. The fixture sets the reply and a short send time-out. A typical
 * test records events, waits until no upload runs, then compares the requests received with the
 * ledger left in storage. Replies of "Fail" serve to keep events pending so that they can be
 * examined.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "analytics/analytics_upload.h"
#include "analytics/ledger_append.h"
#include "analytics/ledger_store.h"
#include "core/kdCore/product_events.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/client_fixtures/wire_frame.h"

namespace qim_app_shared::analytics {
namespace {

namespace ks = core::kd_sockets;
using tavik::testing::HttpReply;

constexpr const char* kOperation = "EAAPI_RecordDesktopAnalytics";
constexpr std::uint64_t kDay = 86'400'000'000;

class AnalyticsUploadTest : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    set_analytics_upload_timeout(std::chrono::milliseconds(400));
    answer("Success");
  }
  void TearDown() override {
    // The upload task uses the runtime services, so it has to finish before the base class tears
    // down.
    wait_idle();
    set_analytics_upload_timeout(kUploadTimeout);
    ClientServicesTest::TearDown();
  }
  // Sets the reply to every later analytics request; tests call it again to switch between
  // acceptance and refusal.
  void answer(const std::string& p1) {
    on_identity(kOperation, [p1](const auto&) { return envelope_reply(tavik::testing::wire_frame({.req = kOperation, .p1 = p1})); });
  }
  void wait_idle() {
    // The limit turns an upload flag that is never cleared into a failed test instead of an
    // endless wait.
    const auto wait_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (analytics_upload_running() && std::chrono::steady_clock::now() < wait_end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(analytics_upload_running());
  }
  DesktopLedger stored() { return load_analytics_ledger().value(); }
  std::vector<std::string> sent_ids() {
    std::vector<std::string> ids;
    // The fourth text of a request is the event's id.
    for (const auto& r : identity_requests(kOperation)) ids.push_back(r.p3.at(3));
    return ids;
  }
  static PendingEvent event(std::string id, std::uint64_t timestamp, std::uint64_t session = 0) {
    // The key comes from the timestamp, so events of one test need different timestamps to have
    // different keys.
    return PendingEvent{std::move(id), "calendar_created", "", "k-" + std::to_string(timestamp),
                        timestamp, session, 1, "acct"};
  }
};

TEST_F(AnalyticsUploadTest, SendsEveryPendingEventOldestFirst) {
  DesktopLedger ledger = stored();
  // Saving directly starts no upload, so this event waits for the first recording below. At one
  // day old it is well within the three-day limit.
  ledger.pending.push_back(event("first", unix_now_micros() - kDay));
  ASSERT_TRUE(save_analytics_ledger(ledger));
  record_screen_opened("month");
  record_calendar_created("acct", "cal-1");
  // The upload clears its flag before it looks for events recorded meanwhile, so an idle moment
  // can fall between two uploads. Waiting for the third request first keeps wait_idle from
  // returning in that moment.
  ASSERT_TRUE(server().wait_for_requests(3, "/api", std::chrono::seconds(5)));
  wait_idle();

  auto requests = identity_requests(kOperation);
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].p3.at(3), "first");
  EXPECT_EQ(requests[0].p3.size(), 6u) << "an event without a session carries six texts";
  EXPECT_EQ(requests[1].p3.at(1), "screen_opened");
  EXPECT_EQ(requests[1].p3.at(4), "month");
  EXPECT_EQ(requests[2].p3.at(1), "calendar_created");
  for (const auto& r : requests) {
    EXPECT_EQ(r.p3.at(0), "linux") << "the system name matches the device descriptor's";
    EXPECT_EQ(r.p3.at(2), ledger.client_id);
    EXPECT_FALSE(r.token || r.user_id || r.email) << "the request is anonymous";
    EXPECT_TRUE(r.p1.empty() && r.p2.empty());
  }
  EXPECT_EQ(requests[1].p3.size(), 9u);
  EXPECT_EQ(requests[2].p3.at(8), "acct");
  auto after = stored();
  EXPECT_TRUE(after.pending.empty());
  // The screen_opened event has no key and therefore leaves nothing here.
  EXPECT_EQ(after.sent_keys, (std::deque<std::string>{ledger.pending[0].key, "acct:calendar:cal-1"}));
}

TEST_F(AnalyticsUploadTest, HeldUploadsKeepTheEventsUntilTheReleaseSendsThem) {
  hold_analytics_uploads();
  record_screen_opened("login");
  record_screen_opened("month");
  // Nothing is written or sent while held.
  EXPECT_FALSE(analytics_upload_running());
  // Loading is not deferred by the hold, so this sees what storage really contains.
  EXPECT_TRUE(stored().pending.empty());
  EXPECT_EQ(server().request_count("/api"), 0u);

  release_analytics_uploads();
  // Written at the release, in the order they came.
  ASSERT_TRUE(server().wait_for_requests(2, "/api", std::chrono::seconds(5)));
  wait_idle();
  auto requests = identity_requests(kOperation);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].p3.at(4), "login");
  EXPECT_EQ(requests[1].p3.at(4), "month");
  EXPECT_TRUE(stored().pending.empty());

  // Released for good: the next recording is sent by itself.
  release_analytics_uploads();
  record_screen_opened("week");
  ASSERT_TRUE(server().wait_for_requests(3, "/api", std::chrono::seconds(5)));
  wait_idle();
}

// A dispatcher that lets the upload's task go unrun (one shut down, or a
// test's that drops its queue) leaves no upload marked running for good.
TEST_F(AnalyticsUploadTest, AnUploadItsDispatcherDroppedDoesNotHoldBackTheNext) {
  const auto kept = ks::runtime_services();
  auto dropping = std::make_shared<ks::RuntimeServices>(*kept);
  // Destroying the closure unrun destroys its ticket, and that clears the running flag. The "day"
  // event was saved before the start was attempted, so it is still pending for the next upload.
  dropping->spawn = [](std::function<void()>) {};
  ks::attach_runtime_services(dropping);
  record_screen_opened("day");
  ks::attach_runtime_services(kept);
  EXPECT_FALSE(analytics_upload_running());

  record_screen_opened("week");
  ASSERT_TRUE(server().wait_for_requests(2, "/api", std::chrono::seconds(5)));
  wait_idle();
  auto requests = identity_requests(kOperation);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].p3.at(4), "day");
  EXPECT_EQ(requests[1].p3.at(4), "week");
}

TEST_F(AnalyticsUploadTest, RefusedEventWaitsForTheNextRecording) {
  answer("Fail");
  record_screen_opened("day");
  wait_idle();
  ASSERT_EQ(server().request_count("/api"), 1u);
  auto refused = stored().pending.at(0).id;

  answer("Success");
  record_screen_opened("week");
  // One refused request, then the same event again, then "week".
  ASSERT_TRUE(server().wait_for_requests(3, "/api", std::chrono::seconds(5)));
  wait_idle();
  auto ids = sent_ids();
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids[0], refused);
  EXPECT_EQ(ids[1], refused) << "the refused event is sent again first";
  EXPECT_TRUE(stored().pending.empty());
}

TEST_F(AnalyticsUploadTest, AHangingServiceEndsTheUploadAtTheTimeOut) {
  // The service answers after 2.5 s, while a send gives up after 400 ms. The loop below polls for
  // about 1.5 s, between the two, so a flag cleared in that time comes from the time-out and not
  // from the answer.
  server().set_behaviour("/api", {.delay = std::chrono::milliseconds(2500)});
  record_screen_opened("day");
  ASSERT_TRUE(server().wait_for_requests(1, "/api", std::chrono::seconds(2)));
  for (int i = 0; i < 300 && analytics_upload_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(analytics_upload_running()) << "the upload gave up before the service answered";
  // A send that timed out counts as failed and leaves its event at the head of the queue.
  EXPECT_EQ(stored().pending.size(), 1u);

  server().clear_behaviour("/api");
  record_screen_opened("week");
  wait_idle();
  EXPECT_TRUE(stored().pending.empty());
}

TEST_F(AnalyticsUploadTest, StaleAndTestEventsAreDroppedUnsent) {
  auto now = unix_now_micros();
  DesktopLedger ledger = stored();
  // The first event is one second past the three-day limit, the second has no timestamp, and the
  // third is a day short of the limit.
  ledger.pending = {event("stale", now - 3 * kDay - 1'000'000), event("zero", 0),
                    event("recent", now - 2 * kDay)};
  // Its key is not empty, so the check of sent_keys below would notice if a skipped event were
  // recorded as sent.
  ledger.pending.push_back({"test-screen", "screen_opened", "test", "t", now, 1, 1, ""});
  ASSERT_TRUE(save_analytics_ledger(ledger));
  start_analytics_upload();
  wait_idle();
  EXPECT_EQ(sent_ids(), std::vector<std::string>{"recent"});
  auto after = stored();
  EXPECT_TRUE(after.pending.empty());
  EXPECT_EQ(after.sent_keys, std::deque<std::string>{ledger.pending[2].key})
      << "only sent events record their keys";
}

TEST_F(AnalyticsUploadTest, AccountChangeOpensASessionAndUnreadableLedgerStartsAfresh) {
  // The record is well-formed JSON but lacks sent_keys, so reading fails and even its client_id is
  // given up. The 36 characters checked below are the length of a UUID in text form.
  ASSERT_TRUE(m_storage->write(kLedgerKey, R"({"client_id":"old","pending":[]})"));
  auto fresh = stored();
  EXPECT_NE(fresh.client_id, "old");
  EXPECT_EQ(fresh.client_id.size(), 36u);

  answer("Fail");  // keep the events pending to look at them
  record_screen_opened("month");
  wait_idle();
  // The account change is saved like any other and starts an upload too, which the service refuses
  // again.
  ledger_set_account("acct-2");
  wait_idle();
  record_screen_opened("month");
  wait_idle();
  auto ledger = stored();
  ASSERT_EQ(ledger.pending.size(), 2u);
  EXPECT_EQ(ledger.account_uuid, "acct-2");
  EXPECT_EQ(ledger.pending[1].account_uuid, "acct-2");
  // The change reset the time of the last event, so this one opens a session and gets the minimum
  // engagement of 1 ms. Its session id is larger even if both events fall within the same second.
  EXPECT_EQ(ledger.pending[1].engagement_time_msec, 1u);
  EXPECT_GT(ledger.pending[1].session_id, ledger.pending[0].session_id);
}

// The service clients' reports reach the ledger through the recorder the
// application installs, as one-time events; once it is detached they are dropped.
TEST_F(AnalyticsUploadTest, TheInstalledRecorderKeepsTheClientsReports) {
  namespace kc = core::kd_core;
  answer("Fail");  // keep the events pending to look at them
  kc::set_product_event_recorder(ledger_event_recorder());
  kc::report_account_event("acct", AccountEvent::account_verified);
  wait_idle();
  // The second report finds its key still pending and adds nothing.
  for (int i = 0; i < 2; ++i) {
    kc::report_calendar_created("acct", "cal-1");
    wait_idle();
  }
  // An empty account or calendar id is turned away before the ledger is loaded.
  kc::report_account_event("", AccountEvent::account_created);
  kc::report_calendar_created("acct", "");
  wait_idle();
  kc::set_product_event_recorder({});
  kc::report_account_event("acct", AccountEvent::account_created);
  wait_idle();

  std::vector<std::pair<std::string, std::string>> kept;
  for (const auto& e : stored().pending) kept.emplace_back(e.name, e.key);
  EXPECT_EQ(kept, (std::vector<std::pair<std::string, std::string>>{
                      {"account_verified", "acct:account_verified"}, {"calendar_created", "acct:calendar:cal-1"}}));
}

TEST_F(AnalyticsUploadTest, NothingIsRecordedWithoutServices) {
  ks::attach_runtime_services(nullptr);
  EXPECT_FALSE(load_analytics_ledger());
  // With no ledger to load, the recording ends before it would start an upload.
  record_screen_opened("month");
  EXPECT_FALSE(analytics_upload_running());
  EXPECT_EQ(server().request_count("/api"), 0u);
}

}  // namespace
}  // namespace qim_app_shared::analytics
