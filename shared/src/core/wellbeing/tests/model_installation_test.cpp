/*
 * Calls the functions that change the controller state one at a time and reads the fields they
 * leave, without running a load. The cases follow the state from a cached model, through a
 * bootstrap that replaces it and loads that fail, to the reset that forces a new bootstrap. The
 * state and the tests share one manual clock, so deadlines can be compared exactly.
 */
#include <gtest/gtest.h>

#include "core/wellbeing/model_installation.h"
#include "core/wellbeing/tests/cache_samples.h"

namespace qim_app_shared::core::wellbeing {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::seconds;

class WellbeingModelInstallation : public ::testing::Test {
 protected:
  // The state takes its time from the clock the test holds; states made inside a test need the
  // same line before they compute a deadline.
  void SetUp() override { state.clock = clock; }
  std::shared_ptr<testing::ManualWellbeingClock> clock = std::make_shared<testing::ManualWellbeingClock>();
  WellbeingControllerState state;
};

TEST_F(WellbeingModelInstallation, CachedModelDecidesBetweenSyncAndBootstrap) {
  struct Case {
    const char* name;
    bool complete;
    std::string cursor;
    bool usable;
  };
  const Case cases[] = {
      {"complete with a cursor", true, "c7", true},
      {"complete without a cursor", true, "", false},
      {"incomplete", false, "c7", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new state for each case, so that revision 1 means exactly one change.
    WellbeingControllerState s;
    s.clock = clock;
    auto model = testing::sample_model();
    model.catalogue_complete = c.complete;
    model.sync_cursor = c.cursor;
    apply_cached_model(s, model);
    // A cached model serves as a base for a sync only if it is complete and also has a cursor.
    // Otherwise a bootstrap is needed and no refresh is requested, but the revision and the known
    // habits are still updated.
    EXPECT_EQ(s.cache_usable, c.usable);
    EXPECT_EQ(s.needs_bootstrap, !c.usable);
    EXPECT_EQ(s.refresh_requested_at.has_value(), c.usable);
    EXPECT_EQ(s.revision, 1u);
    EXPECT_EQ(s.known_habits, (std::map<std::string, std::uint64_t>{{testing::kHabitA, 1}, {testing::kHabitB, 2}}));
  }
}

TEST_F(WellbeingModelInstallation, CachedBoundaryIsClampedBetweenNowAndTwoDays) {
  struct Case {
    const char* name;
    std::int64_t ahead_ms;
    milliseconds want;
  };
  const Case cases[] = {
      {"in the past", -5'000, milliseconds(0)},
      {"an hour ahead", 3'600'000, hours(1)},
      {"three days ahead", 3 * 86'400'000LL, hours(48)},
      {"at the end of time", INT64_MAX, hours(48)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto model = testing::sample_model();
    // INT64_MAX is used as the boundary itself. Adding the current time to it would overflow a
    // signed integer, which is undefined.
    model.next_boundary_ms = c.ahead_ms == INT64_MAX ? INT64_MAX : clock->utc_now_ms() + c.ahead_ms;
    apply_cached_model(state, model);
    // The model holds the boundary as UTC milliseconds, while the deadline is an instant of the
    // clock. Three days ahead is 72 hours and is cut to 48, and a boundary already past is due at
    // once.
    EXPECT_EQ(state.boundary_deadline, clock->now() + c.want);
  }
}

TEST_F(WellbeingModelInstallation, BootstrapBoundaryTakesTheNearestLaterDate) {
  WellbeingResponse r;
  r.server_now_ms = 10'000;
  // Only 11000 and 10500 count, and the nearer one is 500 ms after the server time. The fraction,
  // the quoted number, the time already past and the element that is no object are each skipped;
  // taking 10400.5 or 10300 would give a shorter wait.
  r.meta.current_dates = std::vector<std::string>{
      R"({"date":"2024-03-01","next_boundary_ms":11000})", R"({"next_boundary_ms":10500})",
      R"({"next_boundary_ms":10400.5})", R"({"next_boundary_ms":"10300"})", R"({"next_boundary_ms":9000})", "7"};
  EXPECT_EQ(next_boundary_deadline(state, r), clock->now() + milliseconds(500));
  // 259,210,000 less the server time of 10,000 is 259,200,000 ms, or 72 hours, so the deadline is
  // cut to 48.
  r.meta.current_dates = std::vector<std::string>{R"({"next_boundary_ms":259210000})"};
  EXPECT_EQ(next_boundary_deadline(state, r), clock->now() + hours(48));
  install_bootstrap_model(state, testing::sample_model(), next_boundary_deadline(state, r), r.server_now_ms,
                          r.meta.current_dates);
  EXPECT_EQ(state.model.next_boundary_ms, 259'210'000) << "the real boundary is kept";
  // With no dates at all there is no deadline, rather than one that is due now.
  r.meta.current_dates.reset();
  EXPECT_EQ(next_boundary_deadline(state, r), std::nullopt);
}

TEST_F(WellbeingModelInstallation, RetriesWaitLongerUpToTheirCeiling) {
  struct Case {
    LoadFailure failure;
    std::vector<int> seconds_after_each;
  };
  // The wait doubles with each failure in a row. A lost connection starts at 2 seconds and stops
  // at 1024; this refusal starts at 30 and stops at 1800, where doubling 960 would have given
  // 1920.
  const Case cases[] = {
      {{LoadFailureCause::Connection, {}}, {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 1024, 1024}},
      {load_refusal("210138"), {30, 60, 120, 240, 480, 960, 1800, 1800}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(load_failure_code(c.failure));
    WellbeingControllerState s;
    s.clock = clock;
    s.model.generation = "gen-1";  // data on screen
    for (int wait : c.seconds_after_each) {
      // The clock stands still in this loop, so the longer waits come from the failures counted in
      // the state and not from time passing.
      record_load_failure(s, load::Sync{"c1"}, c.failure);
      EXPECT_EQ(s.retry_after, clock->now() + seconds(wait));
    }
    EXPECT_EQ(s.retry_load, WellbeingLoad(load::Sync{"c1"}));
    EXPECT_TRUE(s.error_text.empty()) << "the page keeps its data and retries silently";
  }
}

TEST_F(WellbeingModelInstallation, FailuresWithoutDataAreShown) {
  // This state has no model yet, so the code is shown even though the load will be tried again.
  record_load_failure(state, load::Bootstrap{WellbeingView::Today}, load_refusal("219907"));
  EXPECT_EQ(state.error_text, "219907");
  EXPECT_TRUE(state.retry_load);
  WellbeingControllerState other;
  record_load_failure(other, load::Bootstrap{WellbeingView::Today}, load_refusal("219903"));
  EXPECT_EQ(other.error_text, "219903");
  EXPECT_FALSE(other.retry_load) << "a code that is not retried drops the load";
}

TEST_F(WellbeingModelInstallation, NewGenerationEmptiesTheSectionsAndSyncResetForcesBootstrap) {
  state.model = testing::sample_model("gen-1");
  state.journal.loaded = true;
  state.affirmations.text_keys["t"] = 1;
  // The same generation again must leave the other sections as they are; only the change to gen-2
  // below empties them.
  install_bootstrap_model(state, testing::sample_model("gen-1"), std::nullopt, 0, std::nullopt);
  EXPECT_TRUE(state.journal.loaded);
  install_bootstrap_model(state, testing::sample_model("gen-2"), std::nullopt, 0, std::nullopt);
  EXPECT_FALSE(state.journal.loaded);
  EXPECT_TRUE(state.affirmations.text_keys.empty());

  // A load still waiting would belong to the state before the reset, so the queue has to be
  // emptied along with the cursor.
  state.load_queue.push_back(load::Sync{});
  reset_for_bootstrap(state);
  EXPECT_TRUE(state.needs_bootstrap);
  EXPECT_TRUE(state.model.sync_cursor.empty());
  EXPECT_TRUE(state.load_queue.empty());
  // The habit keeps its epoch after the reset while its covered range is gone.
  EXPECT_EQ(state.model.coverage.epochs[testing::kHabitA], 3u);
  EXPECT_FALSE(state.model.coverage.ranges.contains(testing::kHabitA));
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
