/*
 * Exercises how the answer to a wellbeing read changes the controller state, and which read
 * follows. The tests mostly share one path: answer() supplies the outcome of a given read,
 * apply_request_outcome puts it into the state, and plan_wellbeing_request shows what would go out
 * next. Planning consumes the flags and queues it reads, so its place among the checks matters.
 * Table tests reset the shared handles before each case, which keeps failure counts, cursors and
 * errors from leaking into the next one.
 */
#include <gtest/gtest.h>

#include "core/wellbeing/controller_hooks.h"
#include "core/wellbeing/window_coverage.h"
#include "wellbeing/controller/request_results.h"
#include "wellbeing/controller/tests/controller_fixture.h"
#include "wellbeing/controller/wellbeing_page_controller.h"

namespace qim_app_shared::pages::wellbeing_controller {
namespace {

namespace wb = core::wellbeing;
using wb::invalidate_wellbeing_controller;
using testing::failed_reply;
using testing::success_reply;
using testing::sync_body;
namespace load = wb::load;

class WellbeingRequestResults : public testing::ControllerFixture {};

// Checks the wait after each failure in a row, per code. The waits double from a base: "210138"
// starts at 30 seconds, and its seventh wait would be 30 * 64 = 1920 but is held at 1800, as is
// the eighth. With data on the page the failure shows no error; without data the code itself
// becomes error_text.
TEST_F(WellbeingRequestResults, TransientFailuresWaitLongerEachTimeAndStaySilentWithData) {
  struct Case {
    const char* code;
    bool data;
    std::vector<std::int64_t> waits;  // seconds before each retry
  };
  const Case cases[] = {
      {"connection", true, {2, 4, 8, 16, 32}},
      {"219907", true, {2, 4, 8}},
      {"210138", true, {30, 60, 120, 240, 480, 960, 1800, 1800}},
      {"connection", false, {2, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + (c.data ? " with data" : " without data"));
    // Without this reset load_failures would carry over from the previous case, and the first wait
    // would not be the base one.
    invalidate_wellbeing_controller(handles);
    if (c.data) hold_data();
    for (std::size_t i = 0; i < c.waits.size(); ++i) {
      // No answer comes as the task's own failure; a busy service as its refusal.
      const std::string code = c.code;
      if (code == "connection") {
        answer(load::Sync{"c7"}, tl::unexpected(wb::LoadFailure{wb::LoadFailureCause::Connection, {}}));
      } else {
        answer(load::Sync{"c7"}, failed_reply(code));
      }
      apply_request_outcome(handles);
      EXPECT_EQ(seconds_until(state().retry_after), c.waits[i]);
      EXPECT_EQ(state().load_failures, i + 1);
      EXPECT_EQ(state().error_text, c.data ? "" : c.code);
      EXPECT_EQ(state().retry_load, (wb::WellbeingLoad{load::Sync{"c7"}}));
      // Nothing goes out before the wait is over; then the same read does.
      EXPECT_FALSE(plan_wellbeing_request(state()));
      // Advancing by exactly the wait is enough: the retry is due at the moment retry_after names,
      // not only after it.
      clock->advance(std::chrono::seconds(c.waits[i]));
      // Planning takes the retry out of the state but leaves load_failures alone, so the next
      // failure in this loop gets the longer wait.
      EXPECT_EQ(plan_wellbeing_request(state()), (std::optional<wb::WellbeingLoad>{load::Sync{"c7"}}));
      EXPECT_TRUE(state().error_text.empty()) << "sending the retry clears the shown error";
    }
  }
}

// Three failures wait 30, 60 and 120 seconds. After the success in between, the next failure waits
// 30 again instead of 240.
TEST_F(WellbeingRequestResults, ASuccessStartsTheBackOffAgainFromItsBase) {
  hold_data();
  for (int i = 0; i < 3; ++i) {
    answer(load::Sync{"c7"}, failed_reply("210138"));
    apply_request_outcome(handles);
  }
  EXPECT_EQ(seconds_until(state().retry_after), 120);
  answer(load::Sync{"c7"}, success_reply(sync_body("gen-1", "c8")));
  apply_request_outcome(handles);
  EXPECT_EQ(state().load_failures, 0u);
  EXPECT_FALSE(state().last_load_failure);
  EXPECT_EQ(state().model.sync_cursor, "c8");
  answer(load::Sync{"c8"}, failed_reply("210138"));
  apply_request_outcome(handles);
  EXPECT_EQ(seconds_until(state().retry_after), 30);
}

// A Sync answered with "gen-2" while "gen-1" is held makes the held position and coverage
// worthless. That is not an error for the user: coverage and cursor are dropped, and the next read
// is a Bootstrap.
TEST_F(WellbeingRequestResults, ASyncOfAnotherGenerationReloadsEverything) {
  hold_data();
  // Coverage is marked first so that there is something to lose; otherwise the check after the
  // reply could pass without any reset.
  for (const auto& habit : state().model.order) {
    wb::mark_windows_covered(state().model.coverage.ranges, {habit}, "2024-01-01", "2024-03-01");
  }
  answer(load::Sync{"c7"}, success_reply(sync_body("gen-2", "c1")));
  apply_request_outcome(handles);
  for (const auto& habit : state().model.order) {
    // A habit with no entry and a habit with an empty list both mean that nothing is covered.
    auto ranges = state().model.coverage.ranges.find(habit);
    EXPECT_TRUE(ranges == state().model.coverage.ranges.end() || ranges->second.empty()) << habit;
  }
  EXPECT_TRUE(state().model.sync_cursor.empty());
  EXPECT_TRUE(state().error_text.empty());
  EXPECT_EQ(plan_wellbeing_request(state()), (std::optional<wb::WellbeingLoad>{load::Bootstrap{wb::WellbeingView::Today}}));
}

// Each case after the first spoils one property of an otherwise good Sync reply. A contradiction
// gives "219910" and leaves the model where it was, while "resync_required" is a regular answer
// that leads to a Bootstrap without an error.
TEST_F(WellbeingRequestResults, OnlyAConsistentCurrentSyncIsApplied) {
  struct Case {
    const char* name;
    void (*change)(wb::WellbeingResponse&);
    const char* error;
    bool bootstrap;
  };
  const Case cases[] = {
      {"consistent", [](wb::WellbeingResponse&) {}, "", false},
      {"state behind", [](wb::WellbeingResponse& b) { b.sync_state = "behind"; }, "219910", false},
      {"cursors disagree", [](wb::WellbeingResponse& b) { b.next_cursor = "c9"; }, "219910", false},
      {"no sync section", [](wb::WellbeingResponse& b) { b.meta.sections.clear(); }, "219910", false},
      {"more flag disagrees", [](wb::WellbeingResponse& b) { b.has_more = true; }, "219910", false},
      {"objects carried", [](wb::WellbeingResponse& b) { b.records.push_back(wb::Record{}); }, "219910", false},
      {"cells carried", [](wb::WellbeingResponse& b) { b.cells.push_back(wb::Cell{}); }, "219910", false},
      {"position lost", [](wb::WellbeingResponse& b) { b.sync_state = "resync_required"; }, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    invalidate_wellbeing_controller(handles);
    hold_data();
    // The body is built anew for each case, so a change made by one case cannot reach the next.
    auto body = sync_body("gen-1", "c8");
    c.change(body);
    answer(load::Sync{"c7"}, success_reply(body));
    apply_request_outcome(handles);
    EXPECT_EQ(state().error_text, c.error);
    EXPECT_EQ(state().needs_bootstrap, c.bootstrap);
    const bool applied = *c.error == 0 && !c.bootstrap;
    // The cursor tells the three outcomes apart: "c8" when the reply was applied, empty when the
    // position was given up for a Bootstrap, and still "c7" when the reply was refused.
    EXPECT_EQ(state().model.sync_cursor, applied ? "c8" : c.bootstrap ? "" : "c7");
  }
}

TEST_F(WellbeingRequestResults, MoreChangesToComeAskForTheNextPageAtOnce) {
  hold_data();
  auto body = sync_body("gen-1", "c8");
  // has_more and the section's complete flag must change together. Setting has_more alone is the
  // "more flag disagrees" case above and would be refused with "219910".
  body.has_more = true;
  body.meta.sections["sync"].complete = false;
  answer(load::Sync{"c7"}, success_reply(body));
  apply_request_outcome(handles);
  // The next page starts from the cursor just received, and the clock has not been moved: no
  // refresh interval lies between two pages.
  EXPECT_EQ(plan_wellbeing_request(state()), (std::optional<wb::WellbeingLoad>{load::Sync{"c8"}}));
}

// Builds a reply that repeats the dates and habits of the request, so that it matches the read it
// answers. Its generation is the one the Sync tests apply to the held data.
wb::WellbeingResponse window_page(const load::Windows& sent, bool complete, const std::string& next) {
  wb::WellbeingResponse body;
  body.generation = "gen-1";
  wb::WindowPageMeta page;
  page.from_date = sent.from_date;
  page.to_date = sent.to_date;
  page.habit_uuids = sent.habit_uuids;
  page.complete = complete;
  page.next_cursor = next;
  body.meta.windows.push_back(page);
  return body;
}

// A window that is not complete is continued by queueing it again with the cursor received. A
// cursor seen before would lead round the same pages forever, so the second "w1" ends the loading
// with "219910".
TEST_F(WellbeingRequestResults, AWindowCursorThatComesBackEndsTheLoading) {
  hold_data();
  const load::Windows sent{"2024-02-01", "2024-03-01", {wb::testing::kHabitA}, "", "", ""};
  answer(sent, success_reply(window_page(sent, false, "w1")));
  apply_request_outcome(handles);
  EXPECT_TRUE(state().error_text.empty());
  ASSERT_EQ(state().load_queue.size(), 1u);
  EXPECT_EQ(std::get<load::Windows>(state().load_queue.front()).cursor, "w1");
  // Emptied by hand, so that the last check proves the second reply queued nothing.
  state().load_queue.clear();

  answer(sent, success_reply(window_page(sent, false, "w1")));
  apply_request_outcome(handles);
  EXPECT_EQ(state().error_text, "219910");
  EXPECT_TRUE(state().load_queue.empty());
}

// These codes mean that the held data no longer fits the service, so they lead to a fresh read
// instead of an error. "219902" needs only the catalogue again; the other three need a Bootstrap.
TEST_F(WellbeingRequestResults, ResetCodesLeadBackToTheCatalogueOrABootstrap) {
  const load::Windows windows{"2024-02-01", "2024-03-01", {wb::testing::kHabitA}, "", "", ""};
  struct Case {
    const char* code;
    wb::WellbeingLoad sent;
    wb::WellbeingLoad next;
  };
  const Case cases[] = {
      {"219902", windows, load::HabitPage{}},
      {"219903", load::Sync{"c7"}, load::Bootstrap{wb::WellbeingView::Today}},
      {"219905", windows, load::Bootstrap{wb::WellbeingView::Today}},
      {"219906", load::HabitPage{"h1"}, load::Bootstrap{wb::WellbeingView::Today}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    invalidate_wellbeing_controller(handles);
    hold_data();
    // A window still waiting in the queue belongs to the data being given up and must go with it.
    state().load_queue.push_back(windows);
    answer(c.sent, failed_reply(c.code));
    apply_request_outcome(handles);
    EXPECT_TRUE(state().error_text.empty());
    EXPECT_TRUE(state().load_queue.empty());
    EXPECT_EQ(plan_wellbeing_request(state()), std::optional<wb::WellbeingLoad>{c.next});
  }
}

// The page has moved on to habit B when the answer for habit A arrives. The code "219910" would be
// a visible error for a read that still matters, so an empty error_text shows that the reply was
// dropped.
TEST_F(WellbeingRequestResults, AHabitReplyForAPageThatWasLeftChangesNothing) {
  hold_data();
  state().detail_target = wb::testing::kHabitB;
  const auto model = state().model;
  answer(load::Habit{wb::testing::kHabitA}, failed_reply("219910"));
  apply_request_outcome(handles);
  EXPECT_EQ(state().model, model);
  EXPECT_TRUE(state().error_text.empty());
  EXPECT_FALSE(state().detail_loaded);
  // Even a dropped reply ends its read.
  EXPECT_FALSE(state().in_flight_load);
}

TEST_F(WellbeingRequestResults, OtherCodesBecomeTheErrorAndOnlyAQueuedRetryGoesOut) {
  hold_data();
  answer(load::HabitPage{}, failed_reply("219001"));
  apply_request_outcome(handles);
  EXPECT_EQ(state().error_text, "219001");
  // An ordinary queued read stays put while an error is shown; only retry_load gets past it.
  state().load_queue.push_back(load::Sync{"c1"});
  EXPECT_FALSE(plan_wellbeing_request(state()));
  state().retry_load = load::Sync{"c7"};
  EXPECT_EQ(plan_wellbeing_request(state()), (std::optional<wb::WellbeingLoad>{load::Sync{"c7"}}));
}

TEST_F(WellbeingRequestResults, TheDayBoundaryUncoversTheDaysAroundTodayAndBootstraps) {
  ::setenv("TZ", "UTC", 1);
  hold_data();
  // 2024-03-01 in the clock's local zone: the boundary uncovers Feb 28 to Mar 3.
  for (const auto& habit : state().model.order) {
    wb::mark_windows_covered(state().model.coverage.ranges, {habit}, "2024-02-01", "2024-04-01");
  }
  // A deadline equal to the current time already counts as reached.
  state().boundary_deadline = clock->now();
  // An error without a queued retry normally stops all planning, so this also proves that the
  // boundary clears it first.
  state().error_text = "219910";
  EXPECT_EQ(plan_wellbeing_request(state()), (std::optional<wb::WellbeingLoad>{load::Bootstrap{wb::WellbeingView::Today}}));
  for (const auto& habit : state().model.order) {
    // The end date of a range is exclusive: the first piece stops before Feb 28 and the second
    // begins on Mar 3, which leaves Feb 28, Feb 29, Mar 1 and Mar 2 to be read again.
    EXPECT_EQ(state().model.coverage.ranges[habit],
              (std::vector<wb::DateRange>{{"2024-02-01", "2024-02-28"}, {"2024-03-03", "2024-04-01"}}));
  }
  // The changed coverage must reach the saved cache too, or a restart would bring the old coverage
  // back.
  EXPECT_TRUE(state().model_dirty);
  ::unsetenv("TZ");
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing_controller
