/*
 * Checks what the controller's state becomes after an outbox run. Most tests put a made-up outcome
 * into the outbox slot and let the controller apply it, then look at the retry time, the write
 * block, the remembered operations or the loaded date ranges. The clock moves when a test advances
 * it, and started tasks wait in a manual executor, so waits can be checked to the second and no
 * outbox task really runs. The one task that is run records an analytics event, which is read back
 * from memory storage.
 */
#include <gtest/gtest.h>

#include "analytics/ledger_store.h"
#include "core/horlane/tests/client_fixture.h"
#include "core/wellbeing/controller_hooks.h"
#include "wellbeing/controller/mutation_scope.h"
#include "wellbeing/controller/outbox_steps.h"
#include "wellbeing/controller/tests/controller_fixture.h"
#include "wellbeing/controller/tests/manual_executor.h"
#include "wellbeing/controller/wellbeing_page_controller.h"

namespace qim_app_shared::pages::wellbeing_controller {
namespace {

namespace wb = core::wellbeing;
using std::chrono::seconds;

// The request names gen-1 even when a test puts it into a gen-0 journal, so those cases depend on
// the journal's own generation and not on the entry's.
wb::PendingMutation pending(const std::string& operation_uuid, wb::PendingState state = wb::PendingState::Ready,
                            std::string code = "") {
  wb::PendingMutation m;
  m.request.api = "HAPI_PutWellbeingHabitLog";
  m.request.generation = "gen-1";
  m.request.operation_uuid = operation_uuid;
  m.state = state;
  m.response_code = std::move(code);
  return m;
}

wb::MutationJournal journal(std::string generation, std::vector<wb::PendingMutation> entries) {
  return wb::MutationJournal{1, "owner", std::move(generation), std::move(entries), ""};
}

// Carries a journal but no reply and no answered operation, so a test can change the journal
// without merging anything into the model.
wb::OutboxSuccess journal_report(wb::MutationJournal j) { return wb::OutboxSuccess{std::move(j), {}, {}}; }

class WellbeingOutboxSteps : public testing::ControllerFixture {
 protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    // The storage has to be attached here, since the analytics test reads its ledger back through
    // the runtime services.
    executor.attach(storage);
  }
  void TearDown() override {
    executor.clear();
    core::kd_sockets::attach_runtime_services(nullptr);
  }
  // The slot must be free, because report() starts it before finishing it; a test that has started
  // an outbox run has to abandon it first.
  void apply(wb::OutboxOutcome outcome) {
    report(std::move(outcome));
    apply_outbox_report(handles);
  }

  std::shared_ptr<core::horlane::testing::MemoryStorage> storage =
      std::make_shared<core::horlane::testing::MemoryStorage>();
  testing::ManualExecutor executor;
};

TEST_F(WellbeingOutboxSteps, ConnectionFailuresResendAfterADoublingSilentWait) {
  hold_data();
  // Leaves one ready entry in the journal, so that there is something to send again when the wait
  // ends.
  apply(journal_report(journal("gen-1", {pending("op-1")})));
  // Doubles from 30 seconds up to 960; the next step would be 1920 and is held at 1800, where it
  // stays.
  const std::int64_t want[] = {30, 60, 120, 240, 480, 960, 1800, 1800};
  for (std::int64_t wait : want) {
    SCOPED_TRACE(wait);
    apply(tl::unexpected(wb::OutboxFailure::Connection));
    EXPECT_EQ(seconds_until(state().outbox_retry_after), wait);
    EXPECT_FALSE(state().outbox_error);
    EXPECT_TRUE(mutation_scope_if_writable(*handles.state)) << "a transient failure does not stop writing";
    // Asked at once the resend is refused; after moving the clock by exactly the wait it is due,
    // so the end of the wait counts as reached.
    EXPECT_FALSE(resend_outbox_if_due(handles, {}));
    clock->advance(seconds(wait));
    EXPECT_TRUE(resend_outbox_if_due(handles, {}));
    ASSERT_TRUE(handles.outbox->in_flight());
    // Frees the slot for the next report, and the executor is cleared so that the abandoned task
    // does not run later.
    handles.outbox->abandon();
    executor.clear();
  }
  wb::GateReply applied{"000000", wb::WellbeingResponse{}, true};
  // Must equal the model's generation, or the reply could not be merged and would not count as a
  // success.
  applied.outcome->generation = "gen-1";
  apply(wb::OutboxSuccess{journal("gen-1", {}), applied, {}});
  EXPECT_FALSE(state().outbox_retry_after);
  apply(tl::unexpected(wb::OutboxFailure::Connection));
  EXPECT_EQ(seconds_until(state().outbox_retry_after), 30) << "a success starts the wait from its base";
}

TEST_F(WellbeingOutboxSteps, TheNewest2048OperationsAreRemembered) {
  hold_data();
  std::vector<std::string> all;
  // Four batches of 500 and one of 49 make 2049 operations, one more than is remembered. Spreading
  // them over five journals also shows that operations stay remembered after a later journal no
  // longer lists them.
  for (int batch = 0; batch < 5; ++batch) {
    std::vector<wb::PendingMutation> entries;
    for (int i = 0; i < (batch < 4 ? 500 : 49); ++i) {
      all.push_back("op-" + std::to_string(batch) + "-" + std::to_string(i));
      entries.push_back(pending(all.back()));
    }
    apply(journal_report(journal("gen-1", std::move(entries))));
  }
  // The last journal is reported again: nothing is counted twice.
  apply(journal_report(*state().outbox_journal));
  ASSERT_EQ(all.size(), 2049u);
  EXPECT_EQ(state().finished_operations.size(), 2048u);
  // The oldest operation gives way to the newest: all[0] is gone and all[1] is now at the front.
  EXPECT_EQ(state().finished_operations.front(), all[1]);
  EXPECT_EQ(state().finished_operations.back(), all.back());
  const MutationScope scope{state().account, "gen-1", state().sign_in_generation};
  // A forgotten operation reads the same as one that was never recorded, so NotYet alone does not
  // prove that a write is missing.
  EXPECT_EQ(mutation_status(*handles.state, scope, all.front()), MutationProgress::NotYet);
  EXPECT_EQ(mutation_status(*handles.state, scope, all[1]), MutationProgress::Recorded);
}

TEST_F(WellbeingOutboxSteps, WhatTheOutboxReportsDecidesWhetherWritingIsPossible) {
  struct Case {
    const char* name;
    wb::OutboxOutcome outcome;
    bool writable;
    std::optional<wb::WriteBlock> block;
  };
  // Entries that cannot be sent give a block naming the code and the first entry, so the page can
  // say which write is held. Failures other than a lost connection stop writing without a block.
  // An old generation matters only while its journal still has entries.
  const Case cases[] = {
      {"empty journal", journal_report(journal("gen-1", {})), true, std::nullopt},
      {"no journal yet", wb::OutboxSuccess{}, true, std::nullopt},
      {"empty journal of an older generation", journal_report(journal("gen-0", {})), true, std::nullopt},
      {"entries of another generation", journal_report(journal("gen-0", {pending("old-op")})), false,
       wb::WriteBlock{"219903", "old-op"}},
      {"head under review",
       journal_report(journal("gen-1", {pending("held", wb::PendingState::Review, "219004"), pending("next")})), false,
       wb::WriteBlock{"219004", "held"}},
      {"connection", tl::unexpected(wb::OutboxFailure::Connection), true, std::nullopt},
      {"queue_full", tl::unexpected(wb::OutboxFailure::QueueFull), false, std::nullopt},
      {"219903", tl::unexpected(wb::OutboxFailure::GenerationMismatch), false, std::nullopt},
      {"storage", tl::unexpected(wb::OutboxFailure::Storage), false, std::nullopt},
      {"journal", tl::unexpected(wb::OutboxFailure::InvalidJournal), false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left behind. hold_data() then marks the outbox writable, so
    // that flag is taken back to show that the report alone decides.
    wb::invalidate_wellbeing_controller(handles);
    hold_data();
    state().outbox_writable = false;
    EXPECT_FALSE(mutation_scope_if_writable(*handles.state)) << "nothing before the outbox reports";
    apply(c.outcome);
    EXPECT_EQ(mutation_scope_if_writable(*handles.state).has_value(), c.writable);
    EXPECT_EQ(state().write_block, c.block);
  }
}

TEST_F(WellbeingOutboxSteps, AHeldHeadIsNeverSentAgain) {
  hold_data();
  apply(journal_report(journal("gen-1", {pending("held", wb::PendingState::Review, "219004")})));
  for (int i = 0; i < 3; ++i) {
    // An hour is longer than the longest wait of 1800 seconds, so a refusal cannot be explained by
    // a wait that is still running.
    clock->advance(seconds(3600));
    EXPECT_FALSE(resend_outbox_if_due(handles, {}));
  }
  // Nor is a journal of the generation a Bootstrap replaced.
  apply(journal_report(journal("gen-0", {pending("old-op")})));
  EXPECT_FALSE(resend_outbox_if_due(handles, {}));
}

TEST_F(WellbeingOutboxSteps, AnAppliedCheckInIsCountedOnceForItsOwner) {
  hold_data();
  state().account = "owner-1";
  // Three reports, one event: the first names an answered operation for a known account, the
  // second names no operation, and the third names one while no account is set.
  apply(wb::OutboxSuccess{journal("gen-1", {}), std::nullopt, std::string("op-answer")});
  apply(wb::OutboxSuccess{journal("gen-1", {}), std::nullopt, std::nullopt});
  state().account.clear();
  apply(wb::OutboxSuccess{journal("gen-1", {}), std::nullopt, std::string("op-other")});
  ASSERT_GE(executor.queued(), 1u);
  ASSERT_TRUE(executor.run_one());  // the answer's event; an upload may queue behind it
  executor.clear();
  auto ledger = analytics::load_analytics_ledger();
  ASSERT_TRUE(ledger);
  std::vector<std::string> saved;
  // Filtered by name, so other events in the ledger do not disturb the check.
  for (const auto& e : ledger->pending) {
    if (e.name == "wellbeing_answer_saved") saved.push_back(e.key);
  }
  EXPECT_EQ(saved, std::vector<std::string>{"owner-1:wellbeing-answer:op-answer"});
}

TEST_F(WellbeingOutboxSteps, AWriteReplyReloadsWhatItInvalidatedAndAsksForASync) {
  hold_data();
  // Cleared first, so that the time checked below can only come from applying the reply.
  state().refresh_requested_at.reset();
  wb::WellbeingResponse body;
  body.generation = "gen-1";
  wb::Invalidation inv;
  inv.sections = {"windows"};
  inv.ranges = {wb::EntryRange{wb::testing::kHabitA, "2024-02-01", "2024-02-05"}};
  body.invalidations = {inv};
  // The end of a range is not part of it. Taking 02-01 to 02-05 out of 01-01 to 03-01 leaves 01-01
  // to 02-01 and 02-05 to 03-01, so the days from 1 to 4 February are loaded again.
  state().model.coverage.ranges[wb::testing::kHabitA] = {{"2024-01-01", "2024-03-01"}};
  apply(wb::OutboxSuccess{journal("gen-1", {}), wb::GateReply{"000000", body, true}, std::nullopt});
  EXPECT_EQ(state().model.coverage.ranges[wb::testing::kHabitA],
            (std::vector<wb::DateRange>{{"2024-01-01", "2024-02-01"}, {"2024-02-05", "2024-03-01"}}));
  EXPECT_EQ(state().refresh_requested_at, clock->now());
  EXPECT_TRUE(state().error_text.empty());

  wb::WellbeingResponse foreign = body;
  foreign.generation = "gen-9";
  apply(wb::OutboxSuccess{journal("gen-1", {}), wb::GateReply{"000000", foreign, true}, std::nullopt});
  EXPECT_EQ(state().error_text, "219910") << "a reply that cannot be merged";
}

// An answer sent again after the program ended while waiting for its
// reply may be acknowledged "replayed" with nothing more: its day, cached
// before the answer, is loaded again so the answer shows. A reply that
// carries the entry or names the day is taken as it is.
TEST_F(WellbeingOutboxSteps, AReplayedAnswerWithoutItsEntryReloadsItsDay) {
  const std::string habit = wb::testing::kHabitA, entry = "e0000000-0000-4000-8000-000000000001";
  // The payload names the habit and the date of the answer. The bare reply names neither, so this
  // entry is the one source for the day to reload.
  wb::PendingMutation put = pending("op-answer");
  put.request.payload_json = R"({"entry":{"uuid":")" + entry + R"(","habit_uuid":")" + habit +
                             R"(","kind":"day","date":"2024-02-10","boolean":true},"habit_uuid":")" + habit + R"("})";
  wb::WellbeingResponse bare;
  bare.generation = "gen-1";
  bare.outcomes = {wb::OperationOutcome{"op-answer", "replayed", "000000", {}, {}, 0}};
  wb::WellbeingResponse with_entry = bare;
  with_entry.records = {wb::Record{"entry", entry, 1, std::string(64, 'a'), false, habit, "2024-02-10", "{}"}};
  wb::WellbeingResponse naming_day = bare;
  naming_day.invalidations = {wb::Invalidation{{habit}, {{habit, "2024-02-10", "2024-02-11"}}, {"windows"}}};
  const std::vector<wb::DateRange> whole{{"2024-01-01", "2024-03-01"}};
  // The same range with 10 February cut out: the first part ends on that day without including it,
  // and the second starts on the 11th.
  const std::vector<wb::DateRange> without_day{{"2024-01-01", "2024-02-10"}, {"2024-02-11", "2024-03-01"}};
  struct Case {
    const char* name;
    wb::WellbeingResponse body;
    std::vector<wb::DateRange> coverage;
  };
  const Case cases[] = {
      {"replayed alone", bare, without_day},
      {"with its entry", with_entry, whole},
      {"naming its day", naming_day, without_day},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    wb::invalidate_wellbeing_controller(handles);
    hold_data();
    // The entry has to be reported before the reply, because the journal that comes with the reply
    // is already empty. The day must therefore be taken from the earlier journal before the new
    // one replaces it.
    apply(journal_report(journal("gen-1", {put})));
    // Set after the first report, so that the change checked below is the work of the reply alone.
    state().model.coverage.ranges[habit] = whole;
    apply(wb::OutboxSuccess{journal("gen-1", {}), wb::GateReply{"000000", c.body, true}, std::string("op-answer")});
    EXPECT_EQ(state().model.coverage.ranges[habit], c.coverage);
    EXPECT_TRUE(state().error_text.empty()) << state().error_text;
    executor.clear();
  }
}

TEST_F(WellbeingOutboxSteps, AFirstRunThatCannotStartShowsStorageAndReadsGoOn) {
  ASSERT_TRUE(handles.outbox->start(""));  // the slot refuses a second start
  // The cache step counts as done, which leaves the outbox as the step that could hold back the
  // first read.
  state().cache_loaded = true;
  start_outbox_load(handles, {});
  // The flag is set although the load failed, so it does not mean that a write will be accepted:
  // the stored error still denies a scope, as checked below.
  EXPECT_TRUE(state().outbox_writable);
  EXPECT_EQ(state().outbox_error, (wb::OutboxError{wb::OutboxFailure::Storage, {}}));
  EXPECT_FALSE(mutation_scope_if_writable(*handles.state));
  handles.outbox->abandon();
  // No model is held here, so the read that goes on is a full Bootstrap and not a Sync.
  EXPECT_EQ(plan_wellbeing_request(state()), (std::optional<wb::WellbeingLoad>{wb::load::Bootstrap{wb::WellbeingView::Today}}));
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing_controller
