/*
 * Runs wellbeing loads through the real request task against a fake service filled with demo data,
 * then hands the decoded responses to the merge functions. The path in most tests is load, request
 * task, slot, response, and then the model, journal or affirmation section held in the fixture's
 * state. Further tests cover the payload of each load, a model restored from the database, a
 * failed read, and an answer that arrives after its slot was reset. Time comes from manual clocks,
 * so dates and retry times are exact.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include "core/wellbeing/affirmation_reconciliation.h"
#include "core/wellbeing/controller_hooks.h"
#include "core/wellbeing/entry_id.h"
#include "core/wellbeing/habit_reconciliation.h"
#include "core/wellbeing/load_requests.h"
#include "core/wellbeing/model_installation.h"
#include "core/wellbeing/reflection_reconciliation.h"
#include "core/wellbeing/snapshot_store.h"
#include "core/wellbeing/tests/cache_samples.h"
#include "core/wellbeing/tests/gate_fixture.h"
#include "core/wellbeing/window_response_check.h"
#include "testing/fake_calendar/fake_wellbeing_demo.h"

namespace qim_app_shared::core::wellbeing {
namespace {

namespace native = qim::vantrel_app::native;
using tavik::testing::demo_wellbeing_habits;
using testing::kGeneration;

class WellbeingReads : public testing::GateFixture {
 protected:
  // The order matters: the base fixture is set up first, `fake` has to exist before `reads` is
  // built on it, and both are needed for seeding. The server's time is then set to the client
  // clock's, so the two agree on the date.
  void SetUp() override {
    GateFixture::SetUp();
    ::setenv("TZ", "UTC", 1);
    session = fresh_account(std::string("reads-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fake.emplace(service, kGeneration);
    reads.emplace(service, *fake);
    tavik::testing::seed_wellbeing_demo(*fake, *reads, "2024-03-01");
    reads->set_server_now_ms(clock_->utc_now_ms());
    state.clock = clock_;
  }
  void TearDown() override {
    ::unsetenv("TZ");
    GateFixture::TearDown();
  }

  /// Runs `load` through the request task and gives the decoded response.
  WellbeingResponse run(const WellbeingLoad& load, const std::string& generation = kGeneration) {
    // `clock` comes from the base fixture and is separate from `clock_`, which the request task
    // receives.
    clock->advance(std::chrono::seconds(1));
    auto slot = std::make_shared<RequestSlot>();
    // The slot hands out a generation for this request, and the task has to be given the same one
    // for its result to be kept.
    auto slot_generation = slot->start("");
    native::block_on(run_wellbeing_requests_task(slot, *slot_generation, load, generation, "", session, clock_));
    auto outcome = slot->take_result();
    EXPECT_TRUE(outcome && *outcome && (*outcome)->reply && (*outcome)->reply->success);
    // The checks above do not end the function, because gtest's fatal assertions need a void
    // return type. This guard avoids dereferencing a missing reply and returns an empty response
    // instead.
    if (!outcome || !*outcome || !(*outcome)->reply || !(*outcome)->reply->outcome) return {};
    EXPECT_EQ((*outcome)->load, load);
    return *(*outcome)->reply->outcome;
  }
  nlohmann::json last_payload(const std::string& op) {
    auto sent = service.requests(op);
    return sent.empty() ? nlohmann::json() : nlohmann::json::parse(sent.back().p3[4]);
  }

  kd_core::SessionSnapshot session;
  std::optional<tavik::testing::FakeWellbeing> fake;
  std::optional<tavik::testing::FakeWellbeingReads> reads;
  std::shared_ptr<testing::ManualWellbeingClock> clock_ = std::make_shared<testing::ManualWellbeingClock>();
  WellbeingControllerState state;
  testing::TempDataDir data;
};

TEST_F(WellbeingReads, RequestPayloadsFollowTheLoad) {
  struct Case {
    const char* name;
    std::int64_t utc_ms;
    WellbeingLoad load;
    const char* op;
    std::string payload;
  };
  // The today view counts days, not months: it starts 29 days back and ends 2 days ahead. From 1
  // March that gives 1 February in leap year 2024 but 31 January in 2023. The week view sends no
  // dates at all.
  const Case cases[] = {
      {"today on 1 March 2024", 1'709'251'200'000, load::Bootstrap{WellbeingView::Today}, "HAPI_GetMyWellbeingBootstrap",
       R"({"from_date":"2024-02-01","limit":20,"to_date":"2024-03-03","view":"today"})"},
      {"today on 1 March 2023", 1'677'628'800'000, load::Bootstrap{WellbeingView::Today}, "HAPI_GetMyWellbeingBootstrap",
       R"({"from_date":"2023-01-31","limit":20,"to_date":"2023-03-03","view":"today"})"},
      {"week", 1'709'251'200'000, load::Bootstrap{WellbeingView::Week}, "HAPI_GetMyWellbeingBootstrap", R"({"limit":20,"view":"week"})"},
      {"first catalogue page", 0, load::HabitPage{}, "HAPI_ListMyWellbeingHabits",
       R"({"cursor":"","limit":100,"status":"active"})"},
      {"windows", 0, load::Windows{"2024-02-01", "2024-03-01", {"h"}, "", "", ""}, "HAPI_LoadMyWellbeingWindows",
       R"({"windows":[{"category_uuid":"","cursor":"","from_date":"2024-02-01","habit_uuids":["h"],"known_token":"","to_date":"2024-03-01"}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The clock must be set before the load runs, since the dates in the payload are computed from
    // it.
    clock_->set_utc_ms(c.utc_ms);
    run(c.load);
    auto sent = service.requests(c.op);
    ASSERT_FALSE(sent.empty());
    // The fifth element of p3 holds the JSON payload. Only the latest request of the operation
    // counts, because several cases share one.
    EXPECT_EQ(sent.back().p3[4], c.payload);
  }
}

TEST_F(WellbeingReads, CachedBootstrapInstallsBeforeAnythingIsSent) {
  auto response = run(load::Bootstrap{WellbeingView::Today}, "");
  WellbeingCache model;
  ASSERT_TRUE(reconcile_habits(model, response));
  EXPECT_EQ(model.order, demo_wellbeing_habits());
  // Two demo habits with 30 cells each give 60.
  EXPECT_EQ(model.cells->size(), 2u * 30u);
  ASSERT_FALSE(model.sync_cursor.empty());
  model.catalogue_complete = true;
  const auto path = *wellbeing_database_path(session.user_uuid);
  ASSERT_TRUE(save_wellbeing_cache(path, "today", model));
  auto loaded = load_wellbeing_cache(path, "today");
  ASSERT_TRUE(loaded && *loaded);
  // Compared before the loaded model is moved into the state below, after which its contents can
  // no longer be relied on.
  EXPECT_EQ(**loaded, model);

  // Installing the cached model clears the need for a bootstrap but still leaves a refresh due,
  // and the unchanged request count shows that installing sends nothing by itself.
  const auto sent_before = service.requests().size();
  apply_cached_model(state, std::move(**loaded));
  EXPECT_FALSE(state.needs_bootstrap);
  EXPECT_TRUE(wellbeing_refresh_due(state));
  EXPECT_EQ(service.requests().size(), sent_before);
}

// The steps build on one another: the bootstrap supplies the generation and cursor that the sync
// needs, and later reads merge into the same model.
TEST_F(WellbeingReads, EachReadMergesIntoTheModel) {
  const auto& habits = demo_wellbeing_habits();
  ASSERT_TRUE(reconcile_habits(state.model, run(load::Bootstrap{WellbeingView::Week}, "")));
  EXPECT_EQ(state.model.generation, kGeneration);

  // Sync: a change made elsewhere and its hint.
  reads->log_change({{{"habit", habits[0], "2", std::string(64, 'c'), "1", "", "", "{}"}},
                     {R"({"habit_uuids":[],"ranges":[],"sections":["reflections"]})"}});
  const std::string cursor = state.model.sync_cursor;
  auto synced = run(load::Sync{cursor});
  ASSERT_TRUE(reconcile_habits(state.model, synced));
  apply_invalidations(state, synced.invalidations);
  // The logged change deletes the first habit, so only the second remains in the order.
  EXPECT_EQ(state.model.order, std::vector<std::string>{habits[1]});
  EXPECT_TRUE(state.journal.dirty);
  EXPECT_NE(synced.sync_cursor, cursor);

  // The catalogue, page by page.
  reads->set_habit_page_size(1);
  // Puts the deleted habit back on the server at version 3, above the deletion's 2, so that the
  // catalogue has two habits and needs two pages of one.
  fake->edit([&](auto& m) { m.put_habit(habits[0], 3, "2024-01-01", testing::sample_habit_body(habits[0])); });
  auto first = run(load::HabitPage{});
  EXPECT_FALSE(first.meta.sections.at("habits").complete);
  auto second = run(load::HabitPage{first.meta.sections.at("habits").next_cursor});
  EXPECT_TRUE(second.meta.sections.at("habits").complete);

  // One habit, without touching the catalogue's paging.
  auto one = run(load::Habit{habits[1]});
  ASSERT_TRUE(take_habits_section(one.meta.sections));
  ASSERT_TRUE(reconcile_habits(state.model, one));

  // Windows of both habits over one week, in pages of five cells.
  reads->set_window_page_size(5);
  load::Windows week{"2024-02-20", "2024-02-27", habits, "", "", ""};
  std::size_t cells = 0;
  // Two habits over seven days make 14 cells, which arrive as 5, 5 and 4. The limit of ten rounds
  // keeps a cursor that never completes from hanging the test.
  for (int page = 0; page < 10; ++page) {
    auto r = run(week);
    // This check also guarantees that a window page exists, which the reads of windows[0] below
    // rely on.
    ASSERT_TRUE(windows_response_matches(week, r));
    ASSERT_TRUE(reconcile_habits(state.model, r));
    cells += r.cells.size();
    if (r.meta.windows[0].complete) break;
    week.cursor = r.meta.windows[0].next_cursor;
  }
  EXPECT_EQ(cells, 14u);

  // The journal's markers.
  for (const char* day : {"2024-02-27", "2024-03-01"}) reads->put_reflection_marker(session.user_uuid, day, true, 2);
  state.journal.query = load::Reflections{"2024-02-26", "2024-03-04", "", "", 20, false};
  EXPECT_EQ(reconcile_reflections(state.journal, session.user_uuid, state.journal.query, run(state.journal.query)),
            std::nullopt);
  EXPECT_EQ(state.journal.dates, (std::vector<std::string>{"2024-02-27", "2024-03-01"}));

  // The affirmation automation.
  reads->set_affirmation_config(
      R"({"enabled":false,"reminders":[],"rotation":"shuffle","seed":"","start_date":"2024-01-01","texts":[],"time_zone":"Europe/London","version":0})",
      0);
  // The configuration is at version 0, with no texts and switched off, and it still has to produce
  // a view.
  auto affirmations = run(load::Affirmations{});
  ASSERT_TRUE(affirmations.meta.sections.at("affirmations").complete);
  EXPECT_EQ(reconcile_affirmations(state.affirmations, session.user_uuid, state.model.generation, affirmations),
            std::nullopt);
  EXPECT_TRUE(state.affirmations.view);
}

TEST_F(WellbeingReads, FailedReadWaitsForItsRetry) {
  state.model.generation = kGeneration;
  // The queued failure answers the sync in place of the fake's normal reply.
  service.queue_reply("HAPI_SyncMyWellbeing", tavik::testing::FakeEnvelope::failure("HAPI_SyncMyWellbeing", "219907"));
  clock->advance(std::chrono::seconds(1));
  auto slot = std::make_shared<RequestSlot>();
  auto generation = slot->start("");
  native::block_on(run_wellbeing_requests_task(slot, *generation, load::Sync{"c0"}, kGeneration, "", session, clock_));
  auto outcome = slot->take_result();
  // A refusal by the server still counts as a reply: the outcome is present and carries the code,
  // along with the load that has to be repeated.
  ASSERT_TRUE(outcome && *outcome && (*outcome)->reply);
  EXPECT_EQ((*outcome)->reply->code, "219907");
  record_load_failure(state, (*outcome)->load, load_refusal((*outcome)->reply->code));
  EXPECT_EQ(state.retry_load, WellbeingLoad(load::Sync{"c0"}));
  // `clock_` has not moved since the failure was recorded, so the two-second wait can be checked
  // exactly.
  EXPECT_EQ(state.retry_after, clock_->now() + std::chrono::seconds(2));
}

TEST_F(WellbeingReads, AnswerAfterTheControllerMovedOnIsDropped) {
  auto slot = std::make_shared<RequestSlot>();
  auto generation = slot->start("");
  // Resetting the slot makes the generation obtained above stale, so the task's answer no longer
  // has a place to go.
  slot->reset();
  clock->advance(std::chrono::seconds(1));
  native::block_on(run_wellbeing_requests_task(slot, *generation, load::Bootstrap{WellbeingView::Month}, "", "", session, clock_));
  EXPECT_FALSE(slot->has_result());
  EXPECT_EQ(service.requests("HAPI_GetMyWellbeingBootstrap").size(), 1u) << "the read itself still ran";
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
