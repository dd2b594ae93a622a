/*
 * Drives external_calendar_step one frame at a time against a fake Google server and a cache
 * database. SetUp signs in user-1, stores a refresh token and inserts the calendar's row into the
 * cache, while its event exists on the server alone. A frame waits for the tasks it started, but
 * their results are taken by a later frame, so a new event needs three frames to show: sync, load,
 * install. The tests move the clock by hand, which lets them check the pauses to the second.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/kdSockets/runtime_services.h"
#include "external_calendars/google/google_settings.h"
#include "external_calendars/google/google_tokens.h"
#include "external_calendars/local_id.h"
#include "external_calendars/stored_events.h"
#include "host/features/calendar/external_calendar_step.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_google/fake_google.h"

namespace qim_app_shared::host {
namespace {

using namespace std::chrono;
namespace db = qim_app_shared::core::calendar_store;

constexpr const char* kClient = "host-test-client";
constexpr const char* kAccount = "me@example.com";

class ExternalCalendarStepTest : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    ::setenv("APPDATA", (m_dir / "appdata").c_str(), 1);
    ::setenv("TAVIKCAL_GOOGLE_BASE", google.base_url().c_str(), 1);
    ::setenv("TAVIKCAL_GOOGLE_CLIENT_ID", kClient, 1);
    ::setenv("TAVIKCAL_GOOGLE_CLIENT_SECRET", "secret", 1);
    // Comes after the setenv calls, so that the settings read again are those of the fake server
    // and the test's client id.
    ec::google::reload_google_settings();
    sign_in("user-1");
    // The token is stored under user, client and account together, and the fake server is then
    // told to accept it for the same account.
    ASSERT_TRUE(m_storage->write(ec::google::google_refresh_token_key("user-1", kClient, kAccount), "refresh"));
    google.grant("refresh", kAccount);
    google.put_calendar(kAccount, R"({"id":"work","summary":"Work","accessRole":"owner"})");
    google.put_event(kAccount, "work",
                     R"({"id":"e1","summary":"Review","start":{"dateTime":"2026-03-10T09:00:00Z"},"end":{"dateTime":"2026-03-10T10:00:00Z"}})");
    // Opened through the cells' own slot, so the row inserted below lands in the store that the
    // step reads.
    auto store = ec::ExternalCalendarStore::open(*cells.context);
    ASSERT_TRUE(store);
    auto connection = store->connection();
    ASSERT_TRUE(ec::run_statement(*connection,
                                  "INSERT INTO calendars (id, kind, account, remote_id, name, color_hex, writable) "
                                  "VALUES (?1, 'google', ?2, 'work', 'Work', '#4285f4', 1)",
                                  {calendar_id, kAccount}));
    cells.now = [this] { return clock; };
  }
  void TearDown() override {
    // Tasks may still talk to the fake server, so they end before the environment is taken away.
    EXPECT_TRUE(qim_app_shared::core::kd_sockets::wait_for_spawned_tasks(seconds(20)));
    cells.timer.reset();
    for (const char* name : {"APPDATA", "TAVIKCAL_GOOGLE_BASE", "TAVIKCAL_GOOGLE_CLIENT_ID", "TAVIKCAL_GOOGLE_CLIENT_SECRET"}) {
      ::unsetenv(name);
    }
    ec::google::reload_google_settings();
    ClientServicesTest::TearDown();
  }

  // One frame, then the tasks it started run to their end.
  bool frame() {
    // The return value is fixed before the wait: it tells what this frame installed, not what its
    // tasks brought back.
    const bool changed = external_calendar_step(cells, state, page);
    EXPECT_TRUE(qim_app_shared::core::kd_sockets::wait_for_spawned_tasks(seconds(20)));
    return changed;
  }
  bool shows_event() const {
    // The remote part of the id is calendar and event joined by a zero character. It is appended
    // as a char, because a string literal "\0" would add nothing.
    return page.calendar_store.event_row(ec::external_local_id(ec::ExternalKind::Google, "event", kAccount,
                                                               std::string("work") + '\0' + "e1"))
        .has_value();
  }

  tavik::testing::FakeGoogle google;
  const std::string calendar_id = ec::external_local_id(ec::ExternalKind::Google, "calendar", kAccount, "work");
  ExternalCalendarCells cells;
  AccountBoundState state;
  ExternalStepPage page{2, db::CalendarHandle::create(), ec::Date{year{2026}, month{3}, day{15}}};
  steady_clock::time_point clock{hours(1000)};
};

TEST_F(ExternalCalendarStepTest, GoogleEventsReachTheCalendarStoreAndStayInStep) {
  frame();  // loads the (empty) cache and syncs March's window of five months
  const auto sent = google.requests("events");
  ASSERT_EQ(sent.size(), 1u);
  // Two months either side of the March anchor: January up to, but not including, June. Colons and
  // the plus sign arrive percent-encoded.
  EXPECT_NE(sent[0].target.find("timeMin=2026-01-01T00%3A00%3A00%2B00%3A00&timeMax=2026-06-01T00%3A00%3A00%2B00%3A00"),
            std::string::npos);
  frame();  // takes the sync, loads the new cache
  EXPECT_TRUE(frame());  // installs it
  EXPECT_TRUE(shows_event());
  EXPECT_TRUE(state.external_sync_ok);

  // Nothing due until 1,800 s after the successful start.
  clock += seconds(1799);
  frame();
  EXPECT_EQ(google.request_count("events"), 1u);
  // 1,799 + 1 = 1,800 s. The clock stood still during the first three frames, so the sync's start
  // and its taking share one time.
  clock += seconds(1);
  frame();
  EXPECT_EQ(google.request_count("events"), 2u);
}

TEST_F(ExternalCalendarStepTest, AFailedSyncIsRetriedAfterTwoMinutesNotBefore) {
  google.script("events", tavik::testing::FakeGoogle::error_reply(503, "Backend Error"));
  frame();
  frame();  // takes the failure
  EXPECT_FALSE(state.external_sync_ok);
  clock += seconds(119);
  frame();
  EXPECT_EQ(google.request_count("events"), 1u);
  // 119 + 1 = 120 s after the failure, far short of the 1,800 s that follow a success.
  clock += seconds(1);
  frame();
  EXPECT_EQ(google.request_count("events"), 2u);
}

TEST_F(ExternalCalendarStepTest, AnAccountSwitchMidLoadInstallsNothingOld) {
  AccountMemory memory;
  // The memory must know user-1 first, so that the sign-in of user-2 counts as a switch and runs
  // the resets.
  memory.remember(std::string("user-1"));
  state.resets.push_back([this] {
    forget_external_calendars(cells, page.calendar_store);
    return true;
  });
  const auto switch_to = [&](const std::string& user) {
    sign_in(user);
    ASSERT_TRUE(account_switch_reset(memory, state, user));
  };
  frame();
  frame();  // the load of the synced cache has finished; its result waits in the slot
  switch_to("user-2");
  frame();
  frame();
  EXPECT_FALSE(shows_event());

  // Back to the first account: its cache shows again, and leaves with it.
  switch_to("user-1");
  // Two frames are enough here, since the cache already holds the event: one loads it, the next
  // installs it.
  frame();
  frame();
  ASSERT_TRUE(shows_event());
  switch_to("user-2");
  // No frame runs in between, so the reset itself has to take the events out of the views.
  EXPECT_FALSE(shows_event());
}

}  // namespace
}  // namespace qim_app_shared::host

namespace qim_app_shared::host {
namespace {

TEST_F(ExternalCalendarStepTest, FramesAreAskedForWhileResultsWaitOrTheCacheMoved) {
  EXPECT_TRUE(external_calendars_need_frame(cells));  // the open cache was never synced
  frame();
  EXPECT_TRUE(external_calendars_need_frame(cells));  // the sync's and the load's results wait
  frame();
  frame();
  EXPECT_FALSE(external_calendars_need_frame(cells));
  cells.context->current()->raise_change_generation();  // a save elsewhere
  EXPECT_TRUE(external_calendars_need_frame(cells));
}

}  // namespace
}  // namespace qim_app_shared::host
