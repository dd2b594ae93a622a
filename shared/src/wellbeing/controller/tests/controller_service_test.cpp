// The page controller against the loopback wellbeing service through the
// real gate: what it asks for, in which order, and what it keeps.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "core/wellbeing/controller_hooks.h"
#include "core/wellbeing/tests/cache_samples.h"
#include "core/wellbeing/tests/checkin_request.h"
#include "core/wellbeing/tests/gate_fixture.h"
#include "wellbeing/controller/mutation_scope.h"
#include "wellbeing/controller/task_slot_status.h"
#include "wellbeing/controller/tests/service_fixture.h"
#include "wellbeing/controller/wellbeing_page_controller.h"
#include "testing/fake_calendar/fake_wellbeing_demo.h"
#include "testing/fake_calendar/fake_wellbeing_reads.h"

namespace qim_app_shared::pages::wellbeing_controller {
namespace {

namespace wb = core::wellbeing;
using tavik::testing::WellbeingFault;
using wb::testing::kGeneration;

class WellbeingControllerService : public testing::ServiceFixture {};

// The first half has to open with a Bootstrap. After the restart the first read must be a Sync,
// and the Bootstrap count staying at one shows that the saved model was good enough to continue
// from.
TEST_F(WellbeingControllerService, FirstRunBootstrapsAndARestartSyncsFromItsCache) {
  settle();
  auto ops = reads_sent();
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops.front(), "HAPI_GetMyWellbeingBootstrap");
  EXPECT_EQ(state().model.generation, kGeneration);
  EXPECT_TRUE(state().error_text.empty()) << state().error_text << " " << state().cache_error;
  EXPECT_TRUE(state().cache_error.empty());
  EXPECT_FALSE(state().model_dirty) << "the model was saved";
  EXPECT_GT(count("HAPI_LoadMyWellbeingWindows"), 0u);

  // The log of reads runs on across the restart, so this count is also the index of the first read
  // the restarted page sends.
  const auto before = ops.size();
  restart();
  run_wellbeing_page(handles);  // the cache load
  executor.run_all();
  run_wellbeing_page(handles);  // the cached view shows at once; the outbox loads
  // Checked ahead of settle(), so the cached generation has to show without waiting for the Sync
  // asserted below.
  EXPECT_EQ(state().model.generation, kGeneration);
  settle();
  ops = reads_sent();
  ASSERT_GT(ops.size(), before);
  EXPECT_EQ(ops[before], "HAPI_SyncMyWellbeing");
  EXPECT_EQ(count("HAPI_GetMyWellbeingBootstrap"), 1u);
}

// Starting up may send Syncs of its own, so the count is taken after the first settle() and the
// checks look at the difference.
TEST_F(WellbeingControllerService, APushedChangeGivesOneSync) {
  settle();
  const auto syncs = count("HAPI_SyncMyWellbeing");
  wb::mark_wellbeing_sync_dirty(*handles.state);
  settle();
  EXPECT_EQ(count("HAPI_SyncMyWellbeing"), syncs + 1);
  settle();
  EXPECT_EQ(count("HAPI_SyncMyWellbeing"), syncs + 1) << "nothing more without another change";
}

TEST_F(WellbeingControllerService, WhileTheOutboxRunsFramesStartNothing) {
  settle();
  wb::mark_wellbeing_sync_dirty(*handles.state);
  // Started by hand with no task behind it, so the slot stays in flight until finish() is called
  // below.
  auto held = handles.outbox->start("");
  ASSERT_TRUE(held);
  const auto sent = reads_sent().size();
  for (int i = 0; i < 5; ++i) run_wellbeing_page(handles);
  EXPECT_EQ(executor.queued(), 0u);
  EXPECT_EQ(reads_sent().size(), sent);
  // The change marked before the outbox started must survive the wait: once the slot is free, it
  // goes out as the very next read, at index `sent`.
  ASSERT_TRUE(handles.outbox->finish(*held, wb::OutboxSuccess{}));
  settle();
  EXPECT_EQ(reads_sent().at(sent), "HAPI_SyncMyWellbeing");
}

TEST_F(WellbeingControllerService, AnotherAccountStartsOverAndLateResultsAreDropped) {
  settle();
  wb::mark_wellbeing_sync_dirty(*handles.state);
  run_wellbeing_page(handles);  // a Sync for the first account starts
  ASSERT_TRUE(handles.request->in_flight());
  const auto revision = state().revision;
  // The account changes while the first account's Sync is still queued, and the next frame has to
  // notice this and clear the model.
  auto other = fresh_account("00000000-0000-4000-8000-0000000000f2");
  run_wellbeing_page(handles);
  EXPECT_EQ(state().account, other.user_uuid);
  EXPECT_TRUE(state().model.generation.empty());
  EXPECT_GT(state().revision, revision);
  executor.run_one();  // the first account's Sync ends now
  // The task ran to its end, but its result must not land in the slot, or the next frame would
  // apply one account's data to another.
  EXPECT_FALSE(handles.request->has_result());
}

TEST_F(WellbeingControllerService, ACheckInIsRecordedThenSentAndApplied) {
  settle();
  auto scope = mutation_scope_if_writable(*handles.state);
  ASSERT_TRUE(scope);
  auto request = wb::testing::check_in_request(session.user_uuid, kGeneration, "2024-03-01");
  const std::string op = request.operation_uuid;
  ASSERT_TRUE(enqueue_wellbeing_mutation(handles, *scope, request));
  // Queueing returns before the journal is written, so a caller has to keep asking; the write
  // counts as recorded after the task has run and a frame has collected its report.
  EXPECT_EQ(mutation_status(*handles.state, *scope, op), MutationProgress::NotYet);
  executor.run_all();  // the journal now holds the write
  run_wellbeing_page(handles);
  EXPECT_EQ(mutation_status(*handles.state, *scope, op), MutationProgress::Recorded);
  settle();
  EXPECT_EQ(fake->applied().size(), 1u);
  ASSERT_TRUE(state().outbox_journal);
  // A journal that is present but empty means the write was sent and taken off the queue, not that
  // it was never recorded.
  EXPECT_TRUE(state().outbox_journal->pending.empty());
  EXPECT_GT(count("HAPI_SyncMyWellbeing"), 0u) << "a write is followed by a Sync";
  EXPECT_FALSE(state().outbox_error);
}

TEST_F(WellbeingControllerService, TheShownSectionDecidesWhatLoadsAfterTheHabits) {
  settle();
  struct Case {
    wb::WellbeingSection section;
    const char* op;
    const char* payload;  // of the first read
  };
  // The demo's settings count days in UTC; the clock reads 2024-03-01.
  const Case cases[] = {
      {wb::WellbeingSection::Journal, "HAPI_ListMyThreeGoodThings",
       R"({"cursor":"","from_date":"2024-03-01","include_previews":false,"limit":20,"search":"","to_date":"2024-03-02"})"},
      {wb::WellbeingSection::Affirmations, "HAPI_GetMyAffirmationAutomation", "{}"},
  };
  // The cases share one page and one request log, so the expected count of one also shows that an
  // operation was not sent while another section was open.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    {
      std::lock_guard lock(handles.state->mutex);
      state().section = c.section;
    }
    wb::wellbeing_controller_mark_open(*handles.state);
    settle();
    const auto sent = service.requests(c.op);
    ASSERT_EQ(sent.size(), 1u);
    // Compared as exact text, so key order and spacing in the payload matter as well as the
    // values.
    EXPECT_EQ(sent.front().p3[4], c.payload);
    EXPECT_TRUE(state().error_text.empty()) << state().error_text;
  }
}

TEST_F(WellbeingControllerService, ScriptedReadFaultsLeadBackToAFullReload) {
  settle();
  const auto bootstraps = count("HAPI_GetMyWellbeingBootstrap");
  struct Case {
    const char* op;
    WellbeingFault fault;
  };
  // Two refusals by code and one change of generation, all met by an incremental Sync. The
  // roll-over comes last because the final check expects its generation.
  const Case cases[] = {
      {"HAPI_SyncMyWellbeing", WellbeingFault::code("219903")},
      {"HAPI_SyncMyWellbeing", WellbeingFault::code("219906")},
      {"HAPI_SyncMyWellbeing", WellbeingFault::roll_over("22222222-2222-4222-8222-222222222299")},
  };
  // Raised by one before each comparison, so a case passes with exactly one more Bootstrap than
  // the case before; a second reload for the same fault would fail.
  std::size_t want = bootstraps;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault.text);
    // Set before the sync is marked dirty, so that the Sync this triggers is the read that meets
    // the fault.
    reads->inject(c.op, c.fault);
    wb::mark_wellbeing_sync_dirty(*handles.state);
    settle();
    EXPECT_EQ(count("HAPI_GetMyWellbeingBootstrap"), ++want);
    // The reload is the recovery, so the page must show no error for these faults.
    EXPECT_TRUE(state().error_text.empty());
  }
  EXPECT_EQ(state().model.generation, "22222222-2222-4222-8222-222222222299");
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing_controller
