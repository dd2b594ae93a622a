/*
 * Runs the calendar sync against a fake service and a clock that the tests move by hand.
 * month_sync_request records the wish, start_sync sends it once the throttles allow, the slot
 * keeps the outcome of the run, and take_sync_result applies it to the cursor, the store and the
 * reload request. Because running and applying are separate steps, a test can look at an outcome,
 * or ask for another sync, between the two. A sync that should start needs the clock advanced
 * first.
 */
#include "pages/calendar_month/sync_start.h"

#include "pages/calendar_month/month_sync_request.h"
#include "pages/calendar_month/month_results.h"
#include "pages/calendar_month/month_window.h"
#include "pages/calendar_month/sync_cursor.h"
#include "pages/calendar_month/tests/month_page_fixture.h"

namespace qim_app_shared::pages::calendar_month {
namespace {

using namespace std::chrono;
using tavik::testing::FakeEnvelope;
using tavik::testing::FakeTexts;
using testing::MonthPageFixture;

class SyncPage : public MonthPageFixture {
 protected:
  // One sync from request to applied result.
  void sync_once() {
    month_sync_request(*context);
    // Two seconds outlast both the short wait after a request and the gap required between two
    // starts; without the step start_sync would send nothing.
    clock->advance(seconds(2));
    start_sync(*context, client().credentials);
    // Waits for the run to end but leaves its outcome in the slot, for the test to apply or
    // inspect.
    wait_idle(*context->sync_slot);
  }
  // Holds the requests of the whole test so far, so tests with several rounds compare against a
  // count taken beforehand.
  std::vector<FakeEnvelope> syncs() { return service.requests("HAPI_SyncHorlane"); }
};

TEST_F(SyncPage, WithoutATokenTheSyncStartsFromTheBeginningAndStoresWhereItGot) {
  service.add_event({"e1", "cal-a"});
  sync_once();
  ASSERT_EQ(syncs().size(), 1u);
  EXPECT_EQ(syncs()[0].p3, (FakeTexts{"v4:0", "300", "1"}));
  // The starting position is in the cursor before the outcome is taken; taking it then moves the
  // cursor to the service's newest token.
  EXPECT_EQ(context->sync_cursor->get(), "v4:0");
  EXPECT_TRUE(take_sync_result(*context));  // an event changed: the window reloads
  EXPECT_EQ(context->sync_cursor->get(), service.sync_log().head_token());
  EXPECT_TRUE(context->reload_requested->get());
}

// A change made elsewhere reaches the page: the sync answers the request,
// so the reload it asks for is not held back by it, and the changed
// calendar's window no longer counts as loaded, however recent it is.
TEST_F(SyncPage, AnEventChangedElsewhereSendsItsCalendarsWindowBackToTheService) {
  const qim::calendar_time::Date first = year{2025} / March / 1, end = year{2025} / April / 1;
  // Both windows get the same token, time and range, so only the calendar can explain why one
  // stops counting as loaded.
  context->store.record_loaded_window("cal-a", "v4:0", context->now(), first, end);
  context->store.record_loaded_window("cal-b", "v4:0", context->now(), first, end);
  service.add_event({"e1", "cal-a"});
  sync_once();
  EXPECT_FALSE(context->sync_requested->get());
  EXPECT_TRUE(take_sync_result(*context));
  EXPECT_TRUE(context->reload_requested->get());
  const std::vector<std::string> changed{"cal-a"}, unchanged{"cal-b"};
  EXPECT_FALSE(context->store.windows_cover(changed, first, end));
  EXPECT_TRUE(context->store.windows_cover(unchanged, first, end));
}

TEST_F(SyncPage, ASecondPageCarriesTheFirstPagesToken) {
  // An empty token on the last page keeps the one before it: the pages give "T2" and "", so the
  // sync ends at T2. With "T3" it ends at T3.
  for (const char* next : {"", "T3"}) {
    context->sync_cursor->set("T1");
    context->sync_slot->reset();
    // Forgets the previous round's start, so that the gap between starts cannot hold this round
    // back.
    context->last_sync_start->set(std::nullopt);
    // The closing "1" says that more pages follow and makes the sync ask again from T2; the "0" in
    // the next reply ends it.
    service.queue_reply("HAPI_SyncHorlane", FakeEnvelope::success("HAPI_SyncHorlane", {"ok", "T2", "", "", "1"}));
    service.queue_reply("HAPI_SyncHorlane", FakeEnvelope::success("HAPI_SyncHorlane", {"ok", next, "", "", "0"}));
    const std::size_t before = syncs().size();
    sync_once();
    ASSERT_EQ(syncs().size(), before + 2);
    EXPECT_EQ(syncs()[before + 1].p3[0], "T2");
    auto result = context->sync_slot->take_result();
    ASSERT_TRUE(result && *result);
    EXPECT_EQ((*result)->next_token, *next ? "T3" : "T2");
    context->sync_requested->set(false);
  }
}

TEST_F(SyncPage, StatusWordsDecideWhatTheResultDoes) {
  context->sync_cursor->set("v4:7");
  // The service is behind: only the back-off moves.
  service.sync_log().queue_status("Server_Behind");
  sync_once();
  EXPECT_FALSE(take_sync_result(*context));
  EXPECT_EQ(context->sync_cursor->get(), "v4:7");
  EXPECT_EQ(context->sync_failure_count->get(), 1u);
  // The first failure holds the next sync back for five seconds, counted from the moment the
  // result is taken.
  EXPECT_EQ(*context->sync_not_before->get() - context->now(), milliseconds(5'000));
  EXPECT_FALSE(context->reload_requested->get());

  // A resync rebases the store, keeps the token and reloads the window.
  context->store.set_calendars({core::horlane::Calendar{.id = "cal-a"}});
  service.sync_log().queue_status("resync_required");
  // Ten seconds go past the five-second back-off. No new request is made, since the one the
  // service could not answer still stands.
  clock->advance(seconds(10));
  start_sync(*context, client().credentials);
  wait_idle(*context->sync_slot);
  EXPECT_TRUE(take_sync_result(*context));
  EXPECT_EQ(context->sync_cursor->get(), "v4:7");
  EXPECT_TRUE(context->store.calendars().empty());
  EXPECT_TRUE(context->reload_requested->get());
  // The resync counts as an answer, so the failure recorded above is forgotten.
  EXPECT_EQ(context->sync_failure_count->get(), 0u);
}

TEST_F(SyncPage, ARepeatedTokenEndsTheSyncAsAFailure) {
  service.sync_log().repeat_token_next();
  service.sync_log().queue_status("ok");
  sync_once();
  auto result = context->sync_slot->result();
  ASSERT_TRUE(result);
  ASSERT_FALSE(*result);
  // The error names the position that came back unchanged, here the starting one.
  EXPECT_NE(result->error().find("v4:0"), std::string::npos);
  EXPECT_EQ(syncs().size(), 1u);  // the same position is never asked for twice
}

TEST_F(SyncPage, ASuccessfulSyncIsNotRepeatedUnasked) {
  sync_once();
  take_sync_result(*context);
  EXPECT_FALSE(context->sync_requested->get());
  // With no deadline, nothing wakes an idle window for another sync.
  EXPECT_FALSE(month_loading_next_deadline(*context));
  for (int frame = 0; frame < 3; ++frame) {
    // Each frame moves past the throttles, so only the absence of a request can keep the sync from
    // starting.
    clock->advance(seconds(2));
    start_sync(*context, client().credentials);
    wait_idle(*context->sync_slot);
    take_sync_result(*context);
  }
  EXPECT_EQ(syncs().size(), 1u);
}

// A change saved while a sync runs may have missed it: one more sync follows.
TEST_F(SyncPage, AChangeAskedForWhileASyncRunsGetsOneMoreSync) {
  sync_once();
  month_sync_request(*context);  // the sync has started; its result is not taken yet
  take_sync_result(*context);
  EXPECT_TRUE(context->sync_requested->get());
  // The request that is still open sets a deadline, so the page is woken for the second sync.
  ASSERT_TRUE(month_loading_next_deadline(*context));
  clock->advance(seconds(2));
  start_sync(*context, client().credentials);
  wait_idle(*context->sync_slot);
  take_sync_result(*context);
  EXPECT_EQ(syncs().size(), 2u);
  EXPECT_FALSE(context->sync_requested->get());
}

TEST_F(SyncPage, ThrottlesHoldASyncBack) {
  struct Case {
    const char* name;
    milliseconds asked_ago, started_ago;
    std::optional<milliseconds> backoff_left;
    bool starts;
  };
  // Each held case breaks one rule only. A request 100 ms old is too fresh while 200 ms is enough;
  // a start 500 ms ago is too recent while a full second is enough; a back-off with three seconds
  // left holds by itself.
  for (const Case& c : {Case{"asked 100 ms ago", milliseconds(100), seconds(5), {}, false},
                        Case{"started 0.5 s ago", seconds(1), milliseconds(500), {}, false},
                        Case{"backing off", seconds(1), seconds(5), seconds(3), false},
                        Case{"free", milliseconds(200), seconds(1), {}, true}}) {
    // All four values are set anew, so no case inherits a throttle from the one before.
    context->sync_requested->set(true);
    context->sync_requested_at->set(context->now() - c.asked_ago);
    context->last_sync_start->set(context->now() - c.started_ago);
    context->sync_not_before->set(c.backoff_left ? std::optional<UtcTime>(context->now() + *c.backoff_left)
                                                 : std::nullopt);
    const std::size_t before = syncs().size();
    start_sync(*context, client().credentials);
    wait_idle(*context->sync_slot);
    context->sync_slot->take_result();
    EXPECT_EQ(syncs().size() - before, c.starts ? 1u : 0u) << c.name;
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::calendar_month

namespace qim_app_shared::pages::calendar_month {
namespace {

TEST_F(SyncPage, AServiceThatNeverFinishesPagingEndsTheSyncAfter1000Pages) {
  int page = 0;
  // Each reply carries a new token and says that more follows, so neither the repeated-token check
  // nor a last page can end the run; only the page limit can.
  service.script("HAPI_SyncHorlane", [&page](const FakeEnvelope&) {
    ++page;
    return tavik::testing::HttpReply::json(
        FakeEnvelope::success("HAPI_SyncHorlane", {"ok", "v4:" + std::to_string(page), "", "", "1"}).to_json());
  });
  sync_once();
  auto result = context->sync_slot->result();
  ASSERT_TRUE(result);
  ASSERT_FALSE(*result);
  // The handler does the counting, so the number is final only because sync_once has waited for
  // the run to end.
  EXPECT_EQ(page, 1000);
}

}  // namespace
}  // namespace qim_app_shared::pages::calendar_month
