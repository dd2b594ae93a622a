/*
 * Calls the wellbeing controller's hooks directly on its state, with no page and no service behind
 * them. A test sets fields, calls a hook and reads the fields back. A running load is imitated by
 * starting the request slot by hand, and a later finish that returns false shows that the hook
 * gave that load up. Time comes from a manual clock, so waits are passed by advancing it.
 */
#include <gtest/gtest.h>

#include "core/wellbeing/controller_hooks.h"
#include "core/wellbeing/journal_loads.h"
#include "core/wellbeing/model_installation.h"
#include "core/wellbeing/tests/cache_samples.h"

namespace qim_app_shared::core::wellbeing {
namespace {

using std::chrono::seconds;

// Days from one "%Y-%m-%d" date to another.
long date_span_days(const std::string& from, const std::string& to) {
  // Reads the fields by position, so "2024-03-01" gives 2024, 3 and 1, and counts days since the
  // epoch. Month lengths and leap days are thus taken care of: from 2024-02-28 to 2024-03-01 is 2.
  const auto day = [](const std::string& t) {
    std::chrono::year_month_day d{std::chrono::year{std::stoi(t.substr(0, 4))},
                                  std::chrono::month{unsigned(std::stoi(t.substr(5, 2)))},
                                  std::chrono::day{unsigned(std::stoi(t.substr(8, 2)))}};
    return std::chrono::sys_days{d}.time_since_epoch().count();
  };
  return day(to) - day(from);
}

class WellbeingControllerHooks : public ::testing::Test {
 protected:
  // The state shares the fixture's clock, so advancing it in a test moves the time the hooks see.
  void SetUp() override { state().clock = clock; }
  WellbeingControllerState& state() { return handles.state->state; }

  WellbeingPageHandles handles;
  std::shared_ptr<testing::ManualWellbeingClock> clock = std::make_shared<testing::ManualWellbeingClock>();
};

TEST_F(WellbeingControllerHooks, OpeningTheSameViewAgainDoesNothing) {
  wellbeing_controller_open(handles, WellbeingView::Week);
  // Taken after the first open, so that only a change made by the second one counts.
  const auto revision = state().revision;
  // Set straight into the state: if the second open started over, this model would be gone.
  state().model = testing::sample_model();
  wellbeing_controller_open(handles, WellbeingView::Week);
  EXPECT_EQ(state().revision, revision);
  EXPECT_EQ(state().model, testing::sample_model());
}

TEST_F(WellbeingControllerHooks, AnotherViewOfTheHabitsSectionStartsFromTheCache) {
  apply_cached_model(state(), testing::sample_model());
  state().cache_loaded = true;
  // Queued loads belong to the view being left and must not run for the new one.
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
  EXPECT_FALSE(handles.request->finish(*generation, WellbeingLoadOutcome{load::Sync{}, tl::unexpected(load_refusal("x"))}));
}

// A range picked on the journal's page is the journal's: the habit grids
// keep the view their model was loaded for, and the journal asks for its
// week. Picked on the habits' page, it starts the habits over.
TEST_F(WellbeingControllerHooks, ARangeChosenForTheJournalLeavesTheHabitsAlone) {
  WellbeingCache model = testing::sample_model();
  // Filed under the model's own settings_uuid, so this is the settings record the model points to.
  model.records.edit()[{"settings", *model.settings_uuid}] =
      Record{"settings", *model.settings_uuid, 1, std::string(64, 'e'), false, "", "",
             R"({"categories":null,"habit_order":null,"notification_privacy":"full",)"
             R"("quiet_hours":{"enabled":false,"end":"07:00","start":"22:00"},)"
             R"("time_zone":"UTC","version":1,"view":"today","week_start":1})"};
  apply_cached_model(state(), model);
  state().cache_loaded = true;
  state().section = WellbeingSection::Journal;
  // Kept for comparison: the week asked for later must not begin after today's range does.
  const auto today = journal_load_for_view(state());
  ASSERT_TRUE(today) << "the sample has settings and a server clock";
  wellbeing_controller_open(handles, WellbeingView::Week);
  EXPECT_EQ(state().view, WellbeingView::Today) << "the habits' range";
  EXPECT_EQ(state().model, model);
  EXPECT_TRUE(state().cache_loaded);
  const auto week = journal_load_for_view(state());
  ASSERT_TRUE(week);
  EXPECT_NE(week->from_date, week->to_date);
  EXPECT_LE(week->from_date, today->from_date);
  // A difference of 7 rather than 6 means that to_date is the day after the week's last, as in
  // 2024-02-26 to 2024-03-04.
  EXPECT_EQ(date_span_days(week->from_date, week->to_date), 7);

  // The same call now takes the other path, as the section alone decides whose range is being
  // picked.
  state().section = WellbeingSection::Habits;
  wellbeing_controller_open(handles, WellbeingView::Week);
  EXPECT_EQ(state().view, WellbeingView::Week);
  EXPECT_EQ(state().model, wellbeing_model_new()) << "the habits start over for the week";
  EXPECT_EQ(journal_load_for_view(state()), std::nullopt) << "an empty model has no settings";
}

TEST_F(WellbeingControllerHooks, SyncDirtyNeedsALoadedModel) {
  // No generation is set yet, so there is nothing to refresh and the mark leaves no trace.
  mark_wellbeing_sync_dirty(*handles.state);
  EXPECT_FALSE(state().refresh_wanted);
  EXPECT_FALSE(state().needs_bootstrap);
  EXPECT_FALSE(state().refresh_requested_at);

  state().model.generation = "gen-1";  // loaded, but without a sync cursor
  mark_wellbeing_sync_dirty(*handles.state);
  EXPECT_TRUE(state().refresh_wanted);
  EXPECT_TRUE(state().needs_bootstrap);
  // The manual clock stands still between the two calls, so the times can be compared exactly.
  EXPECT_EQ(state().refresh_requested_at, clock->now());
}

TEST_F(WellbeingControllerHooks, InvalidationResetsEverythingButRaisesTheRevision) {
  apply_cached_model(state(), testing::sample_model());
  state().error_text = "219910";
  // Any value above zero will do: it tells a revision that was raised from one that was reset
  // along with the rest. One that fell back could equal a revision a reader has already seen.
  state().revision = 41;
  bool dialog_dropped = false;
  // The first callback is run when the pending task is dropped, so the flag shows that the dialog
  // was let go and not merely forgotten.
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
  EXPECT_FALSE(handles.request->finish(*generation, WellbeingLoadOutcome{load::Sync{}, tl::unexpected(load_refusal("x"))}));
  EXPECT_FALSE(handles.request->has_result()) << "a late result of the old account is dropped";
}

TEST_F(WellbeingControllerHooks, RefreshIsDueOnlyForACompleteCatalogueAtRest) {
  apply_cached_model(state(), testing::sample_model());
  EXPECT_TRUE(wellbeing_refresh_due(state()));
  state().catalogue_paging = true;
  EXPECT_FALSE(wellbeing_refresh_due(state()));
  state().catalogue_paging = false;
  // A retry time holds the refresh back until it is reached. Reaching it exactly is enough: after
  // advancing the full 2 seconds the refresh is due.
  state().retry_after = clock->now() + seconds(2);
  EXPECT_FALSE(wellbeing_refresh_due(state()));
  clock->advance(seconds(2));
  EXPECT_TRUE(wellbeing_refresh_due(state()));
}

TEST_F(WellbeingControllerHooks, MarkOpenLetsAKeptRetryGoFirst) {
  // Recording the failure keeps the bootstrap for a retry. Opening the page clears the error text
  // but asks for no second bootstrap, while the journal and affirmations are marked for loading
  // all the same.
  record_load_failure(state(), load::Bootstrap{WellbeingView::Week}, {LoadFailureCause::Connection, {}});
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
  // The return value tells whether another frame is wanted. Here it is false, yet the call still
  // has the side effect checked next.
  EXPECT_FALSE(wellbeing_frame_pump(handles, WellbeingPageKind::Other));
  EXPECT_TRUE(manage_dropped) << "leaving the wellbeing pages drops a pending habit-manage load";
  EXPECT_FALSE(state().habit_manage_pending);
  EXPECT_TRUE(wellbeing_frame_pump(handles, WellbeingPageKind::Wellbeing)) << "the cache read must start";
  // With the cache read out of the way and no habit to show, the pump comes to rest on the same
  // page.
  state().cache_loaded = true;
  EXPECT_FALSE(wellbeing_frame_pump(handles, WellbeingPageKind::Wellbeing));
  state().detail_target = testing::kHabitA;
  EXPECT_TRUE(wellbeing_frame_pump(handles, WellbeingPageKind::HabitDetail));
  // While the habit's own load runs there is nothing to do but wait.
  auto generation = handles.request->start("");
  EXPECT_FALSE(wellbeing_frame_pump(handles, WellbeingPageKind::HabitDetail));
  // The outcome is left in the slot untaken. Although the load failed, the slot is no longer busy
  // and the pump asks for frames again.
  handles.request->finish(*generation, WellbeingLoadOutcome{load::Habit{testing::kHabitA}, tl::unexpected(LoadFailure{LoadFailureCause::Connection, {}})});
  EXPECT_TRUE(wellbeing_frame_pump(handles, WellbeingPageKind::HabitDetail));
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
