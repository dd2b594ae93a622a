#include <gtest/gtest.h>

#include "core/wellbeing/controller_hooks.h"
#include "core/wellbeing/model_installation.h"
#include "core/wellbeing/tests/cache_samples.h"

namespace qim_app_shared::core::wellbeing {
namespace {

using std::chrono::seconds;

class WellbeingControllerHooks : public ::testing::Test {
 protected:
  void SetUp() override { state().clock = clock; }
  WellbeingControllerState& state() { return handles.state->state; }

  WellbeingPageHandles handles;
  std::shared_ptr<testing::ManualWellbeingClock> clock = std::make_shared<testing::ManualWellbeingClock>();
};

TEST_F(WellbeingControllerHooks, OpeningTheSameViewAgainDoesNothing) {
  wellbeing_controller_open(handles, WellbeingView::Week);
  const auto revision = state().revision;
  state().model = testing::sample_model();
  wellbeing_controller_open(handles, WellbeingView::Week);
  EXPECT_EQ(state().revision, revision);
  EXPECT_EQ(state().model, testing::sample_model());
}

TEST_F(WellbeingControllerHooks, AnotherViewOfTheHabitsSectionStartsFromTheCache) {
  apply_cached_model(state(), testing::sample_model());
  state().cache_loaded = true;
  state().load_queue.push_back(load::Sync{"c7"});
  auto generation = handles.request->start("");
  wellbeing_controller_open(handles, WellbeingView::Month);
  EXPECT_EQ(state().model, wellbeing_model_new());
  EXPECT_FALSE(state().cache_loaded);
  EXPECT_FALSE(state().cache_usable);
  EXPECT_TRUE(state().needs_bootstrap);
  EXPECT_TRUE(state().load_queue.empty());
  EXPECT_FALSE(state().model_dirty) << "an empty model is not worth saving";
  // The running load's result is no longer wanted.
  EXPECT_FALSE(handles.request->finish(*generation, WellbeingLoadOutcome{load::Sync{}, tl::unexpected(std::string("x"))}));
}

TEST_F(WellbeingControllerHooks, SyncDirtyNeedsALoadedModel) {
  mark_wellbeing_sync_dirty(*handles.state);
  EXPECT_FALSE(state().refresh_wanted);
  EXPECT_FALSE(state().needs_bootstrap);
  EXPECT_FALSE(state().refresh_requested_at);

  state().model.generation = "gen-1";  // loaded, but without a sync cursor
  mark_wellbeing_sync_dirty(*handles.state);
  EXPECT_TRUE(state().refresh_wanted);
  EXPECT_TRUE(state().needs_bootstrap);
  EXPECT_EQ(state().refresh_requested_at, clock->now());
}

TEST_F(WellbeingControllerHooks, InvalidationResetsEverythingButRaisesTheRevision) {
  apply_cached_model(state(), testing::sample_model());
  state().error_text = "219910";
  state().revision = 41;
  bool dialog_dropped = false;
  state().checkin_target = PendingDialogTask{[&] { dialog_dropped = true; }, {}};
  auto generation = handles.request->start("");
  invalidate_wellbeing_controller(handles);

  WellbeingControllerState fresh;
  fresh.revision = 42;
  fresh.clock = state().clock;
  EXPECT_EQ(state().revision, 42u);
  EXPECT_EQ(state().model, fresh.model);
  EXPECT_TRUE(state().error_text.empty());
  EXPECT_FALSE(state().boundary_deadline);
  EXPECT_TRUE(state().known_habits.empty());
  EXPECT_TRUE(dialog_dropped);
  EXPECT_FALSE(handles.request->finish(*generation, WellbeingLoadOutcome{load::Sync{}, tl::unexpected(std::string("x"))}));
  EXPECT_FALSE(handles.request->has_result()) << "a late result of the old account is dropped";
}

TEST_F(WellbeingControllerHooks, RefreshIsDueOnlyForACompleteCatalogueAtRest) {
  apply_cached_model(state(), testing::sample_model());
  EXPECT_TRUE(wellbeing_refresh_due(state()));
  state().catalogue_paging = true;
  EXPECT_FALSE(wellbeing_refresh_due(state()));
  state().catalogue_paging = false;
  state().retry_after = clock->now() + seconds(2);
  EXPECT_FALSE(wellbeing_refresh_due(state()));
  clock->advance(seconds(2));
  EXPECT_TRUE(wellbeing_refresh_due(state()));
}

TEST_F(WellbeingControllerHooks, MarkOpenLetsAKeptRetryGoFirst) {
  record_load_failure(state(), load::Bootstrap{1}, "connection");
  wellbeing_controller_mark_open(*handles.state);
  EXPECT_FALSE(state().needs_bootstrap);
  EXPECT_TRUE(state().error_text.empty());
  EXPECT_TRUE(state().journal.dirty);
  EXPECT_TRUE(state().affirmations.affirmations_dirty);
}

TEST_F(WellbeingControllerHooks, FramePumpAsksForFramesOnlyWhenWorkCanStart) {
  state().account = "user-1";
  bool manage_dropped = false;
  state().habit_manage_pending = PendingDialogTask{[&] { manage_dropped = true; }, [] { return true; }};
  EXPECT_FALSE(wellbeing_frame_pump(handles, WellbeingPageKind::Other));
  EXPECT_TRUE(manage_dropped) << "leaving the wellbeing pages drops a pending habit-manage load";
  EXPECT_FALSE(state().habit_manage_pending);
  EXPECT_TRUE(wellbeing_frame_pump(handles, WellbeingPageKind::Wellbeing)) << "the cache read must start";
  state().cache_loaded = true;
  EXPECT_FALSE(wellbeing_frame_pump(handles, WellbeingPageKind::Wellbeing));
  state().detail_target = testing::kHabitA;
  EXPECT_TRUE(wellbeing_frame_pump(handles, WellbeingPageKind::HabitDetail));
  // While the habit's own load runs there is nothing to do but wait.
  auto generation = handles.request->start("");
  EXPECT_FALSE(wellbeing_frame_pump(handles, WellbeingPageKind::HabitDetail));
  handles.request->finish(*generation, WellbeingLoadOutcome{load::Habit{testing::kHabitA}, tl::unexpected(std::string("connection"))});
  EXPECT_TRUE(wellbeing_frame_pump(handles, WellbeingPageKind::HabitDetail));
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
