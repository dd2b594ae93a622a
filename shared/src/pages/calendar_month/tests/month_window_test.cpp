#include "pages/calendar_month/month_window.h"

#include "core/calendar_copy/copy_store.h"
#include "pages/calendar_month/account_reset.h"
#include "pages/calendar_month/failure_policy.h"
#include "pages/calendar_month/month_sync_request.h"
#include "pages/calendar_month/month_results.h"
#include "pages/calendar_month/saved_copy.h"
#include "pages/calendar_month/tests/month_page_fixture.h"

namespace qim_app_shared::pages::calendar_month {
namespace {

using namespace std::chrono;
using testing::MonthPageFixture;
namespace db = qim_app_shared::core::calendar_store;
using tavik::testing::FakeTexts;

CalendarDate ymd(int y, unsigned m, unsigned d) { return year{y} / month{m} / day{d}; }

TEST(MonthWindowRange, PaddingIsClampedToOneToSixMonthsEachSide) {
  struct Case {
    std::uint32_t padding;
    CalendarDate first, end;
  };
  for (const Case& c : {Case{2, ymd(2025, 1, 1), ymd(2025, 6, 1)}, Case{0, ymd(2025, 2, 1), ymd(2025, 5, 1)},
                        Case{9, ymd(2024, 9, 1), ymd(2025, 10, 1)}}) {
    const auto range = month_window_range(ymd(2025, 3, 15), c.padding);
    EXPECT_EQ(range.first, c.first) << c.padding;
    EXPECT_EQ(range.end, c.end) << c.padding;
  }
  EXPECT_EQ(month_window_key("acc", ymd(2025, 1, 1), ymd(2025, 6, 1)), "acc:2025-01-01:2025-06-01");
}

TEST(RetryDelay, RateLimitsWaitMinutesAndAuthorisationIsFinal) {
  EXPECT_FALSE(is_retryable_failure("HTTP 401 Unauthorized"));
  EXPECT_FALSE(is_retryable_failure("http 403 and http 429"));
  EXPECT_TRUE(is_retryable_failure("server behind"));
  struct Case {
    const char* text;
    std::uint32_t attempt;
    std::uint64_t ms;
  };
  for (const Case& c : {Case{"Too Many REQUESTS", 2, 240'000}, Case{"rate limit", 5, 900'000},
                        Case{"connection reset", 0, 5'000}, Case{"connection reset", 7, 640'000}}) {
    EXPECT_EQ(retry_delay_ms(c.text, c.attempt), c.ms) << c.text << " " << c.attempt;
  }
}

class MonthWindowPage : public MonthPageFixture {
 protected:
  void SetUp() override {
    MonthPageFixture::SetUp();
    FakeTexts row(23);
    row[0] = "cal-a";
    row[15] = "owner";
    service.add_calendar("u1", row);
  }
  // Runs frames until the window load has been taken.
  void settle_load() {
    month_page_sync_window(*context);  // starts the calendar lists
    wait_idle(*context->calendar_list_slot);
    month_page_sync_window(*context);
    wait_idle(*context->window_slot);
    take_month_window_result(*context, [this](const std::string& title, const std::string&) {
      dialogs.push_back(title);
    });
  }
  void reload_and_settle() {
    calendar_view_request_reload(*context, 0);
    clock->advance(milliseconds(200));
    settle_load();
  }
  std::size_t loads() { return service.requests("HAPI_LoadHorlaneEventWindows").size(); }
  // An event of the calendar written at the service behind the page's back.
  void add_event_on_10_march(const std::string& id) {
    FakeTexts event(36);
    event[0] = id;
    event[1] = "cal-a";
    event[9] = std::to_string(sys_days(year{2025} / March / 10).time_since_epoch().count() * 86'400'000LL);
    event[10] = event[9];
    service.add_event(event);
  }
  std::vector<std::string> dialogs;
};

TEST_F(MonthWindowPage, ASyncAskedForBeforeTheFirstWindowDoesNotHoldTheLoad) {
  // As when a change saved before a restart is confirmed at sign-in.
  service.queue_reply("HAPI_SyncHorlane", tavik::testing::FakeEnvelope::failure("HAPI_SyncHorlane", "500001"), 500);
  month_sync_request(*context);
  reload_and_settle();
  EXPECT_EQ(loads(), 1u);
  EXPECT_TRUE(service.requests("HAPI_SyncHorlane").empty());
  // With a window loaded, the wanted sync goes first again.
  calendar_view_request_reload(*context, 0);
  clock->advance(seconds(2));
  month_page_sync_window(*context);
  wait_idle(*context->sync_slot);
  EXPECT_EQ(service.requests("HAPI_SyncHorlane").size(), 1u);
  EXPECT_EQ(loads(), 1u);
}

// The reload a saved series asks for while a sync is wanted runs right
// after that sync and shows the series without a restart; the sync, once
// answered, is not repeated unasked.
TEST_F(MonthWindowPage, AReloadAskedForWhileSyncsAreWantedRunsAfterTheNextSync) {
  reload_and_settle();
  ASSERT_EQ(loads(), 1u);
  month_sync_request(*context);
  add_event_on_10_march("series-1");
  record_changed_event_id(*context, "series-1");
  calendar_view_request_reload(*context, 0);
  const auto syncs = [&] { return service.requests("HAPI_SyncHorlane").size(); };
  for (int turn = 0; turn < 2; ++turn) {
    clock->advance(seconds(2));
    month_page_sync_window(*context);
    wait_idle(*context->sync_slot);
    wait_idle(*context->window_slot);
    take_sync_result(*context);
    take_month_window_result(*context, {});
  }
  EXPECT_EQ(syncs(), 1u);
  EXPECT_EQ(loads(), 2u);
  EXPECT_TRUE(context->store.event_row("series-1"));
  EXPECT_FALSE(context->reload_requested->get());
  EXPECT_FALSE(context->sync_requested->get());
  EXPECT_FALSE(month_loading_next_deadline(*context));
  clock->advance(seconds(2));
  month_page_sync_window(*context);
  wait_idle(*context->sync_slot);
  EXPECT_EQ(syncs(), 1u);
  // A change asked for later is synced again.
  month_sync_request(*context);
  clock->advance(seconds(2));
  month_page_sync_window(*context);
  wait_idle(*context->sync_slot);
  EXPECT_EQ(syncs(), 2u);
  EXPECT_EQ(loads(), 2u);
}

TEST_F(MonthWindowPage, QuickMonthChangesFoldIntoOneLoadOfTheLastAnchor) {
  for (unsigned m : {3u, 4u, 5u}) {
    context->anchor_date->set(ymd(2025, m, 1));
    calendar_view_request_reload(*context, 1);
    month_page_sync_window(*context);
    clock->advance(milliseconds(60));
  }
  EXPECT_EQ(loads(), 0u);
  clock->advance(milliseconds(20));  // 200 ms after the first change
  settle_load();
  ASSERT_EQ(loads(), 1u);
  const auto request = service.requests("HAPI_LoadHorlaneEventWindows")[0];
  // Five months around May, one row per month for the one calendar.
  EXPECT_EQ(request.p4.size(), 5u);
  EXPECT_FALSE(context->reload_requested->get());
  EXPECT_TRUE(dialogs.empty());
}

TEST_F(MonthWindowPage, AFreshWindowIsKeptAndAnOldOneFetchedAgain) {
  reload_and_settle();
  ASSERT_EQ(loads(), 1u);
  // The window's age is counted from its load; the debounce adds 200 ms.
  for (auto [age, expected] : {std::pair{milliseconds(598'800), 1u}, std::pair{milliseconds(1'800), 2u}}) {
    clock->advance(age);
    reload_and_settle();
    EXPECT_EQ(loads(), expected) << age.count();
  }
}

TEST_F(MonthWindowPage, ACalendarWrittenBehindAFreshWindowIsFetchedAgain) {
  reload_and_settle();
  ASSERT_EQ(loads(), 1u);
  // Written into while its window is seconds old, as an import does.
  add_event_on_10_march("e1");
  clock->advance(seconds(5));
  // Other calendars' changes leave the fresh window alone.
  for (const char* other : {"", "cal-other"}) {
    calendar_view_reload_calendar(*context, other);
    clock->advance(milliseconds(200));
    settle_load();
    EXPECT_EQ(loads(), 1u) << other;
  }
  EXPECT_FALSE(context->store.event_row("e1"));
  calendar_view_reload_calendar(*context, "cal-a");
  clock->advance(milliseconds(200));
  settle_load();
  EXPECT_EQ(loads(), 2u);
  EXPECT_TRUE(context->store.event_row("e1"));
  EXPECT_FALSE(context->reload_requested->get());
  // Fetched, the window is fresh again.
  reload_and_settle();
  EXPECT_EQ(loads(), 2u);
}

TEST_F(MonthWindowPage, FailedLoadsReArmByTheirTextAndShowTheFailure) {
  struct Case {
    const char* text;
    std::uint32_t before;
    std::optional<milliseconds> delay;  // none: the reload is cleared
  };
  for (const Case& c : {Case{"HTTP 429 Too Many Requests", 2, milliseconds(240'000)},
                        Case{"connection reset", 2, milliseconds(20'000)}, Case{"HTTP 403 Forbidden", 2, {}},
                        Case{"connection reset", 8, {}}}) {
    context->failure_count->set(c.before);
    context->window_in_flight->set("key");
    dialogs.clear();
    ASSERT_TRUE(context->window_slot->start("Loading Horlane..."));
    context->window_slot->finish(context->window_slot->generation(), tl::unexpected(std::string(c.text)));
    take_month_window_result(*context, [this](const std::string& title, const std::string&) {
      dialogs.push_back(title);
    });
    EXPECT_EQ(dialogs, std::vector<std::string>{"Horlane Load Failed"}) << c.text;
    EXPECT_FALSE(context->window_in_flight->get());
    EXPECT_EQ(context->reload_requested->get(), c.delay.has_value()) << c.text;
    if (c.delay) {
      EXPECT_EQ(*context->reload_stamp->get() - context->now(), *c.delay) << c.text;
    }
  }
}

TEST_F(MonthWindowPage, OnlyAFinalStatusSettlesTheWindow) {
  reload_and_settle();  // the window is in the store now
  struct Case {
    const char* status;
    std::uint32_t before;
    std::optional<milliseconds> retry;
  };
  for (const Case& c : {Case{"Current", 2, {}}, Case{" current", 2, milliseconds(12'000)},
                        Case{"pending", 5, milliseconds(60'000)}}) {
    context->failure_count->set(c.before);
    MonthWindowResult result;
    result.status = c.status;
    result.refresh_generation = context->refresh_generation->get();
    ASSERT_TRUE(context->window_slot->start("Loading Horlane..."));
    context->window_slot->finish(context->window_slot->generation(), result);
    EXPECT_TRUE(take_month_window_result(*context, {}));
    EXPECT_EQ(context->reload_requested->get(), c.retry.has_value()) << c.status;
    if (c.retry) {
      EXPECT_EQ(*context->reload_stamp->get() - context->now(), *c.retry) << c.status;
    } else {
      EXPECT_EQ(context->failure_count->get(), 0u);
    }
  }
}

// After a restart the page shows the account's saved copy at once, with the
// time it was last brought up to date, until the service's window replaces
// it (and the time becomes the window's); a reset for the account lets the
// copy be read again.
TEST_F(MonthWindowPage, TheSavedCopyShowsAfterARestartUntilTheServicesWindowReplacesIt) {
  add_event_on_10_march("e1");
  reload_and_settle();
  const auto march = context->store.query_event_rows_by_day_key_range(ymd(2025, 3, 1), ymd(2025, 3, 31));
  ASSERT_EQ(march.size(), 1u);

  context = CalendarContext::create(db::CalendarHandle::create(clock));
  show_saved_copy(*context, "u1");
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(seconds(10)));
  EXPECT_EQ(context->store.query_event_rows_by_day_key_range(ymd(2025, 3, 1), ymd(2025, 3, 31)), march);
  // Written as every other date of the language is, on the one 24-hour clock.
  for (const auto& [language, text] : {std::pair{languages::Language::en, "15 Mar 2025, 12:00"},
                                       std::pair{languages::Language::de, "15. März 2025, 12:00"},
                                       std::pair{languages::Language::hi, "15 मार्च 2025, 12:00"},
                                       std::pair{languages::Language::bn, "15 মার্চ, 2025, 12:00"}}) {
    EXPECT_EQ(saved_copy_time_text(*context, language), text);
  }
  EXPECT_TRUE(context->store.loaded_windows().empty());

  reset_month_page_for_account(*context);
  EXPECT_TRUE(context->store.query_event_rows_by_day_key_range(ymd(2025, 3, 1), ymd(2025, 3, 31)).empty());
  show_saved_copy(*context, "u1");
  show_saved_copy(*context, "u1");  // read once per account
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(seconds(10)));
  EXPECT_EQ(context->store.query_event_rows_by_day_key_range(ymd(2025, 3, 1), ymd(2025, 3, 31)), march);

  // Should the services stop answering later, the pages were current when
  // the service's window landed.
  clock->advance(hours(2));
  reload_and_settle();
  EXPECT_FALSE(saved_copy_shown_since(*context)) << "the service's window stands where the copy stood";
  EXPECT_EQ(saved_copy_time_text(*context, languages::Language::en), "15 Mar 2025, 14:00");
  EXPECT_EQ(context->store.query_event_rows_by_day_key_range(ymd(2025, 3, 1), ymd(2025, 3, 31)), march);
}

// A start that restores a stored session reads the account's copy before
// the pages exist. The pages put what was read in at once (the file is not
// read again), keep it through the resets while the session is being
// restored, and the show once signed in takes it: the next reset reads the
// file afresh. A read for another account is dropped by a show for this one
// or a show signed out.
TEST_F(MonthWindowPage, ACopyReadAheadShowsAtOnceAndIsTakenOnceSignedIn) {
  add_event_on_10_march("e1");
  reload_and_settle();
  const auto march_rows = [this] {
    return context->store.query_event_rows_by_day_key_range(ymd(2025, 3, 1), ymd(2025, 3, 31));
  };
  const auto march = march_rows();
  ASSERT_EQ(march.size(), 1u);
  const auto path = core::calendar_copy::calendar_copy_path("u1");
  ASSERT_TRUE(path);

  read_saved_copy_ahead("u1");
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(seconds(10)));
  EXPECT_EQ(saved_copy_read_ahead_account(), "u1");
  // From here on only what was read ahead can show the event.
  ASSERT_TRUE(core::calendar_copy::delete_calendar_copy(*path));
  context = CalendarContext::create(db::CalendarHandle::create(clock));
  for (const bool restoring : {true, true, false}) {
    reset_month_page_for_account(*context);
    ASSERT_TRUE(march_rows().empty());
    show_saved_copy(*context, "u1", restoring);
    // In the same step, with no task to wait for.
    EXPECT_EQ(march_rows(), march) << "restoring " << restoring;
    EXPECT_EQ(saved_copy_time_text(*context, languages::Language::en), "15 Mar 2025, 12:00") << restoring;
    EXPECT_EQ(saved_copy_read_ahead_account(), restoring ? "u1" : "") << restoring;
  }
  reset_month_page_for_account(*context);
  show_saved_copy(*context, "u1");
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(seconds(10)));
  EXPECT_TRUE(march_rows().empty()) << "the copy read ahead was taken; the file is gone";

  for (const char* shown : {"u1", ""}) {
    read_saved_copy_ahead("u2");
    reset_month_page_for_account(*context);
    show_saved_copy(*context, shown, true);
    EXPECT_EQ(saved_copy_read_ahead_account(), "") << "shown for '" << shown << "'";
    ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(seconds(10)));
    EXPECT_TRUE(march_rows().empty());
  }
}

TEST_F(MonthWindowPage, AResultOfAnOlderRefreshAsksForAReloadAtOnce) {
  context->failure_count->set(3);
  MonthWindowResult result;
  result.refresh_generation = 4;
  ASSERT_TRUE(context->window_slot->start("Loading Horlane..."));
  context->window_slot->finish(context->window_slot->generation(), result);
  take_month_window_result(*context, {});
  EXPECT_TRUE(context->reload_requested->get());
  EXPECT_EQ(context->reload_stamp->get(), context->now());
  EXPECT_EQ(context->failure_count->get(), 3u);
}

TEST_F(MonthWindowPage, ChangedIdsAreForgottenOnlyWhenNoNewerChangeCame) {
  for (bool newer_change : {false, true}) {
    context->changed_event_ids->set({});
    record_changed_event_id(*context, "e1");
    calendar_view_request_reload(*context, 0);
    clock->advance(seconds(1));
    month_page_sync_window(*context);
    wait_idle(*context->calendar_list_slot);
    month_page_sync_window(*context);
    wait_idle(*context->window_slot);
    if (newer_change) record_changed_event_id(*context, "e2");
    take_month_window_result(*context, {});
    const auto ids = context->changed_event_ids->get();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "e1"), newer_change ? 1 : 0) << newer_change;
  }
}

// The host sleeps until this deadline, so every wait of the controller must
// end in one (a sign-in used to leave the month empty until the next input),
// and none may stand while a task runs (the window would spin).
TEST_F(MonthWindowPage, TheLoadingDeadlineWakesEachWaitAndNoneWhileATaskRuns) {
  EXPECT_FALSE(month_loading_next_deadline(*context));  // nothing asked for
  calendar_view_request_reload(*context, 0);
  const UtcTime asked = context->now();
  EXPECT_EQ(month_loading_next_deadline(*context), asked + milliseconds(200));  // the debounce
  clock->advance(milliseconds(200));
  month_page_sync_window(*context);  // starts the calendar lists
  wait_idle(*context->calendar_list_slot);
  EXPECT_FALSE(month_loading_next_deadline(*context));  // the lists' result wakes the window
  take_calendar_lists(*context);
  EXPECT_EQ(month_loading_next_deadline(*context), context->now());  // due now: the load can start
  month_page_sync_window(*context);
  EXPECT_TRUE(context->window_slot->busy());
  EXPECT_FALSE(month_loading_next_deadline(*context));
  wait_idle(*context->window_slot);
  take_month_window_result(*context, {});
  EXPECT_FALSE(context->reload_requested->get());

  // The sync's throttles: the request's pause, the gap after the last start, a retry pause.
  month_sync_request(*context);
  const UtcTime synced = context->now();
  EXPECT_EQ(month_loading_next_deadline(*context), synced + milliseconds(200));
  context->last_sync_start->set(synced);
  EXPECT_EQ(month_loading_next_deadline(*context), synced + seconds(1));
  context->sync_not_before->set(synced + seconds(5));
  EXPECT_EQ(month_loading_next_deadline(*context), synced + seconds(5));
  // Still wanted once its start has taken the request's instant away (a save
  // asking again while one ran): due as soon as the throttles allow, not
  // forever 200 ms from now.
  context->sync_not_before->set(std::nullopt);
  context->last_sync_start->set(std::nullopt);
  context->sync_requested_at->set(std::nullopt);
  EXPECT_EQ(month_loading_next_deadline(*context), context->now());

  // A list load that failed is retried after its gap.
  month_sync_request(*context);
  context->sync_requested->set(false);
  context->calendar_lists->set({});
  auto cache = context->calendar_lists->get();
  cache.load_account = "u1";
  cache.load_started_at = context->now();
  context->calendar_lists->set(cache);
  calendar_view_request_reload(*context, 0);
  EXPECT_EQ(month_loading_next_deadline(*context), context->now() + seconds(30));
}

}  // namespace
}  // namespace qim_app_shared::pages::calendar_month

namespace qim_app_shared::pages::calendar_month {
namespace {

TEST_F(MonthWindowPage, SignOutMidLoadLeavesNothingOfTheOldAccount) {
  add_event_on_10_march("e1");
  // The service answers slowly, so the sign-out lands while the load runs.
  service.server().set_behaviour("HAPI_LoadHorlaneEventWindows",
                                 tavik::testing::RouteBehaviour{.delay = milliseconds(300)});
  calendar_view_request_reload(*context, 0);
  clock->advance(milliseconds(200));
  month_page_sync_window(*context);
  wait_idle(*context->calendar_list_slot);
  month_page_sync_window(*context);
  ASSERT_TRUE(context->window_slot->in_flight());
  reset_month_page_for_account(*context);
  core::kd_sockets::wait_for_spawned_tasks(seconds(10));
  EXPECT_FALSE(context->window_slot->has_result());
  EXPECT_FALSE(context->store.event_row("e1"));
  EXPECT_TRUE(context->store.calendars().empty());
  EXPECT_TRUE(context->reload_requested->get());  // the next account's window comes at once
}

}  // namespace
}  // namespace qim_app_shared::pages::calendar_month

namespace qim_app_shared::pages::calendar_month {
namespace {

// The calendar drawer shows why no calendars are listed: the failed load's
// reason stays in the cache until a load succeeds.
TEST_F(MonthWindowPage, AFailedListLoadKeepsItsReasonUntilALoadSucceeds) {
  service.server().set_behaviour("HAPI_ListCalendars", tavik::testing::RouteBehaviour{.status = 503});
  calendar_view_request_reload(*context, 0);
  clock->advance(milliseconds(200));
  month_page_sync_window(*context);
  wait_idle(*context->calendar_list_slot);
  EXPECT_TRUE(take_calendar_lists(*context)) << "a failure is a result the views show";
  auto cache = context->calendar_lists->get();
  EXPECT_FALSE(cache.lists);
  ASSERT_TRUE(cache.load_failure);
  EXPECT_NE(cache.load_failure->find("503"), std::string::npos) << *cache.load_failure;

  service.server().clear_behaviour("HAPI_ListCalendars");
  clock->advance(seconds(31));  // past the gap between list loads
  month_page_sync_window(*context);
  wait_idle(*context->calendar_list_slot);
  EXPECT_TRUE(take_calendar_lists(*context));
  cache = context->calendar_lists->get();
  EXPECT_TRUE(cache.lists);
  EXPECT_FALSE(cache.load_failure);
}

}  // namespace
}  // namespace qim_app_shared::pages::calendar_month
