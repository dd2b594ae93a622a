/*
 * Drives the detail page frame by frame with a hand-moved clock and load results put in by hand.
 * The fixture signs in one account and fills the controller state with a habit and its policy; a
 * test ends a load through finish_load, and the following habit_detail_frame call takes the
 * result. Time has two sources here: clock moves the retry back-off, while server_now_ms in the
 * model decides the habit's today.
 */
#include <gtest/gtest.h>

#include "core/kdCore/session_commit.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/runtime_services.h"
#include "core/wellbeing/tests/cache_samples.h"
#include "local_settings/local_settings.h"
#include "pages/wellbeing/habit_cards/testing/card_fixture.h"
#include "pages/wellbeing/habit_detail/habit_detail_loads.h"
#include "pages/wellbeing/habit_detail/habit_detail_step.h"
#include "wellbeing/controller/tests/manual_executor.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

using namespace testing;
namespace wb = core::wellbeing;
namespace kc = core::kd_core;

const auto kEn = local_settings::Language::en;
const std::string kHabit = habit_id(1);

class HabitDetailPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    executor.attach();
    {
      // The client session and the controller state below carry the same account and sign-in
      // generation, as they would for one signed-in user.
      auto guard = kc::client_state_lock();
      guard->primary_login_identifier = "owner@example.org";
      guard->session_token = "token";
      guard->user_uuid = "owner-1";
      guard->sign_in_generation = 7;
    }
    auto& s = state();
    s = synced_state();
    s.clock = clock;
    s.account = "owner-1";
    s.sign_in_generation = 7;
    add_habit(s, {.uuid = kHabit, .title = "Read", .start_date = "2025-01-01"});
    add_policy(s, {.uuid = "p", .habit_uuid = kHabit});
  }
  void TearDown() override {
    // The client session and the runtime services are shared by the whole process, so they are put
    // back here to keep one test from reaching into the next.
    executor.clear();
    {
      auto guard = kc::client_state_lock();
      kc::client_sign_out_local(guard.session());
    }
    core::kd_sockets::attach_runtime_services(nullptr);
  }
  wb::WellbeingControllerState& state() { return handles.state->state; }
  // Valid while a page is open; after a close page.state is null.
  HabitDetailState& detail() { return *page.state; }

  /// The service load ends with `data` (or a task error), as its task would.
  void finish_load(client_task::TaskResult<std::optional<wb::HabitDetailData>> result) {
    ASSERT_TRUE(detail().load_slot->in_flight());
    // Queued work is cleared first, so that the result given here is the one the next frame sees.
    // It is handed in under the slot's current generation.
    executor.clear();
    ASSERT_TRUE(detail().load_slot->finish(detail().load_slot->generation(), std::move(result)));
  }
  // Gives -1 when no retry is planned, which keeps that apart from 0, a retry due right now.
  std::int64_t seconds_until_retry() {
    if (!detail().retry_at) return -1;
    return std::chrono::duration_cast<std::chrono::seconds>(*detail().retry_at - clock->now()).count();
  }

  wb::WellbeingPageHandles handles;
  HabitDetailPage page;
  pages::wellbeing_controller::testing::ManualExecutor executor;
  std::shared_ptr<wb::testing::ManualWellbeingClock> clock = std::make_shared<wb::testing::ManualWellbeingClock>();
};

TEST_F(HabitDetailPageTest, OpensOnTodaysMonthAndRefusesWhatCannotBeShown) {
  ASSERT_TRUE(open_habit_detail(page, handles, kHabit, kEn));
  EXPECT_EQ(detail().title, "Read");
  EXPECT_EQ(detail().today, "2026-03-05");
  EXPECT_EQ(detail().window_from, "2026-03-01");
  EXPECT_EQ(detail().window_to, "2026-03-06");
  EXPECT_TRUE(detail().load_slot->in_flight());

  const auto opened = page.state;
  EXPECT_FALSE(open_habit_detail(page, handles, habit_id(2), kEn));  // no such habit
  // The same pointer shows that a refusal neither closed nor replaced the open page.
  EXPECT_EQ(page.state, opened);
  add_habit(state(), {.uuid = habit_id(3)});
  EXPECT_FALSE(open_habit_detail(page, handles, habit_id(3), kEn));  // no policy
  // A server time of 0 leaves the habit's day unknown, so opening is refused although its record
  // and policy are present.
  state().model.server_now_ms = 0;
  EXPECT_FALSE(open_habit_detail(page, handles, kHabit, kEn));
  state().model.server_now_ms = kMarch5Noon;
  state().account.clear();
  EXPECT_FALSE(open_habit_detail(page, handles, kHabit, kEn));
}

TEST_F(HabitDetailPageTest, ACoveredWindowShowsAtOnceAndStillLoads) {
  // Coverage ends at the exclusive 2026-03-06, exactly where the window ends, so March 1 to 5
  // count as covered. The February 27 cell added below is in the model but outside the window, and
  // must not be shown.
  state().model.coverage.ranges[kHabit] = {{"2026-02-01", "2026-03-06"}};
  add_cell(state(), {.habit_uuid = kHabit, .date = "2026-03-02"});
  add_cell(state(), {.habit_uuid = kHabit, .date = "2026-02-27"});
  ASSERT_TRUE(open_habit_detail(page, handles, kHabit, kEn));
  ASSERT_TRUE(detail().detail);
  EXPECT_EQ(detail().detail->cells.size(), 1u);
  EXPECT_TRUE(detail().detail->cells.contains("2026-03-02"));
  EXPECT_TRUE(detail().load_slot->in_flight());
  EXPECT_FALSE(detail().snapshot_slot->in_flight());
  EXPECT_EQ(habit_detail_frame(page, handles, kEn), DetailFrame::Rebuild);
  EXPECT_TRUE(day_opens_checkin(detail(), "2026-03-02"));
  // March 3 lies inside the window but has no cell, so a tap on it has nothing to open.
  EXPECT_FALSE(day_opens_checkin(detail(), "2026-03-03"));
}

TEST_F(HabitDetailPageTest, TransientFailuresRetryWithBackOff) {
  ASSERT_TRUE(open_habit_detail(page, handles, kHabit, kEn));
  EXPECT_TRUE(detail().snapshot_slot->in_flight());  // nothing covered, nothing shown
  wb::HabitDetailData failed;
  failed.cells_error = "219907";
  failed.retryable = true;
  // Each round fails once, checks that nothing starts one second before the wait is over, and that
  // the load runs at the exact second, since the step compares with now >= retry_at. That running
  // load is the one the next round ends.
  for (std::int64_t wait : {30, 60, 120}) {
    finish_load(failed);
    habit_detail_frame(page, handles, kEn);
    EXPECT_EQ(seconds_until_retry(), wait);
    EXPECT_TRUE(detail_error_shown(detail()));
    clock->advance(std::chrono::seconds(wait - 1));
    habit_detail_frame(page, handles, kEn);
    EXPECT_FALSE(detail().load_slot->in_flight()) << wait;
    clock->advance(std::chrono::seconds(1));
    habit_detail_frame(page, handles, kEn);
    EXPECT_TRUE(detail().load_slot->in_flight()) << wait;
  }
  wb::HabitDetailData loaded;
  loaded.cells["2026-03-01"] = wb::Cell{};
  finish_load(loaded);
  habit_detail_frame(page, handles, kEn);
  EXPECT_EQ(detail().retry_attempts, 0u);
  EXPECT_FALSE(detail_error_shown(detail()));
  // The success above reset the count, so a failure of this refreshed load waits 30 seconds again
  // instead of going on to 240.
  habit_detail_refresh(page, handles);
  finish_load(failed);
  habit_detail_frame(page, handles, kEn);
  EXPECT_EQ(seconds_until_retry(), 30);
  EXPECT_FALSE(detail_error_shown(detail()));  // the older days stay
}

TEST_F(HabitDetailPageTest, SeventhFailureWaitsHalfAnHourAndOtherErrorsDoNotRetry) {
  ASSERT_TRUE(open_habit_detail(page, handles, kHabit, kEn));
  // Advancing by 1800 seconds covers even the longest wait, so a load is in flight after each
  // round. Round 7 reaches the cap, round 8 stays there, and the ninth failure after the loop
  // shows that the wait does not grow further.
  for (int i = 0; i < 8; ++i) {
    finish_load(client_task::TaskResult<std::optional<wb::HabitDetailData>>(tl::unexpected(std::string("connection"))));
    habit_detail_frame(page, handles, kEn);
    clock->advance(std::chrono::seconds(1800));
    habit_detail_frame(page, handles, kEn);
  }
  finish_load(client_task::TaskResult<std::optional<wb::HabitDetailData>>(tl::unexpected(std::string("connection"))));
  habit_detail_frame(page, handles, kEn);
  EXPECT_EQ(seconds_until_retry(), 1800);
  clock->advance(std::chrono::seconds(1800));
  habit_detail_frame(page, handles, kEn);
  // This text is not treated as transient, so no retry is planned and the error shows. Moving to
  // February then clears it and asks for the full month, as February ended before today.
  finish_load(client_task::TaskResult<std::optional<wb::HabitDetailData>>(tl::unexpected(std::string("storage"))));
  habit_detail_frame(page, handles, kEn);
  EXPECT_FALSE(detail().retry_at);
  EXPECT_TRUE(detail_error_shown(detail()));
  show_month_of(handles, detail(), "2026-02-10");
  EXPECT_FALSE(detail_error_shown(detail()));
  EXPECT_EQ(detail().window_from, "2026-02-01");
  EXPECT_EQ(detail().window_to, "2026-03-01");
}

TEST_F(HabitDetailPageTest, APickedDateShowsItsMonthWithinTheHabitsDays) {
  // Today is 2026-03-05 and the habit started on 2025-01-01.
  const struct {
    std::int32_t year;
    std::uint32_t month, day;
    const char* from;  // the window shown after the pick
  } cases[] = {
      {2025, 7, 19, "2025-07-01"}, {2026, 2, 28, "2026-02-01"},
      {2027, 1, 1, "2026-03-01"},  // after today: today's month
      {2024, 6, 1, "2025-01-01"},  // before the start: the start's month
      {2026, 2, 30, "2025-12-01"}, {2026, 13, 1, "2025-12-01"}, {2026, 4, 31, "2025-12-01"},
      {2026, 1, 0, "2025-12-01"},  // no such day: the month stays
  };
  ASSERT_TRUE(open_habit_detail(page, handles, kHabit, kEn));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
    // Each case starts from December 2025, so a rejected pick can be told by 2025-12-01 staying in
    // place.
    show_month_of(handles, detail(), "2025-12-10");
    month_picked(handles, detail(), c.year, c.month, c.day);
    EXPECT_EQ(detail().window_from, c.from);
  }
}

TEST_F(HabitDetailPageTest, ADayChangeInThePolicyZoneMovesTheWindow) {
  ASSERT_TRUE(open_habit_detail(page, handles, kHabit, kEn));
  finish_load(wb::HabitDetailData{});
  habit_detail_frame(page, handles, kEn);
  // Clears the dirty flag, so the Rebuild expected below comes from the new day and not from the
  // load just applied.
  habit_detail_built(detail(), kEn);
  state().model.server_now_ms += 12 * 3600 * 1000LL;  // 2026-03-06 00:00 UTC, 01:00 in Berlin
  EXPECT_EQ(habit_detail_frame(page, handles, kEn), DetailFrame::Rebuild);
  EXPECT_EQ(detail().today, "2026-03-06");
  EXPECT_EQ(detail().window_to, "2026-03-07");
  EXPECT_TRUE(detail().load_slot->in_flight());

  // January's window ends at 2026-02-01 for a today in March, so the next day change leaves it as
  // it is and no load starts.
  show_month_of(handles, detail(), "2026-01-15");
  finish_load(wb::HabitDetailData{});
  habit_detail_frame(page, handles, kEn);
  state().model.server_now_ms += 86'400'000LL;
  habit_detail_frame(page, handles, kEn);
  EXPECT_EQ(detail().window_from, "2026-01-01");  // an earlier month stays
  EXPECT_FALSE(detail().load_slot->in_flight());
}

TEST_F(HabitDetailPageTest, LanguageChangeRebuildsWithoutLoading) {
  ASSERT_TRUE(open_habit_detail(page, handles, kHabit, kEn));
  finish_load(wb::HabitDetailData{});
  habit_detail_frame(page, handles, kEn);
  habit_detail_built(detail(), kEn);
  // Unchanged shows that nothing else is pending, so the Rebuild after it comes from the language
  // alone.
  EXPECT_EQ(habit_detail_frame(page, handles, kEn), DetailFrame::Unchanged);
  EXPECT_EQ(habit_detail_frame(page, handles, local_settings::Language::de), DetailFrame::Rebuild);
  EXPECT_FALSE(detail().load_slot->in_flight());
}

TEST_F(HabitDetailPageTest, ANewSignInOrDataGenerationClosesThePage) {
  ASSERT_TRUE(open_habit_detail(page, handles, kHabit, kEn));
  auto token = std::make_shared<RefreshToken>();
  // The opening load is still running, so this refresh starts nothing and just leaves its token
  // with the page.
  habit_detail_refresh(page, handles, token);
  EXPECT_FALSE(token->done);
  // The new generation no longer matches the scope taken at opening. The close that follows ends
  // the token although its load never finished.
  state().model.generation = "gen-2";
  EXPECT_EQ(habit_detail_frame(page, handles, kEn), DetailFrame::Closed);
  EXPECT_FALSE(page.state);
  EXPECT_TRUE(token->done);
}

TEST_F(HabitDetailPageTest, ARefreshWaitsForTheRunningLoadAndKeepsOnlyTheNewestToken) {
  ASSERT_TRUE(open_habit_detail(page, handles, kHabit, kEn));
  auto first = std::make_shared<RefreshToken>();
  auto second = std::make_shared<RefreshToken>();
  habit_detail_refresh(page, handles, first);
  habit_detail_refresh(page, handles, second);
  // Storing the second token ends the first at once, so its owner is not left waiting. The second
  // ends in the frame that takes the result and finds the slot idle.
  EXPECT_TRUE(first->done);
  EXPECT_FALSE(second->done);
  finish_load(wb::HabitDetailData{});
  habit_detail_frame(page, handles, kEn);
  EXPECT_TRUE(second->done);
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
