/*
 * Runs whole calendar uploads against the loopback service and checks both what the service was
 * sent and what the client stored. A run begins a job, sends the batches in order, saves the
 * checkpoints from the replies and finishes; a later run given no ledger takes up the stored one
 * and looks its job up if it has one. Tests steer the fake service into lost replies, wrong
 * replies and refusals, or change the cancel flag or account in mid-batch. The stored ledger
 * outlives a run, so where a test uploads twice the second run depends on what the first left
 * behind.
 */
#include "calendar_import/import_upload.h"

#include <gtest/gtest.h>

#include "calendar_import/canonical_records.h"
#include "calendar_import/import_error.h"
#include "calendar_import/import_job.h"
#include "event_onboarding/first_event_progress.h"
#include "upload_fixture.h"

namespace qim_app_shared::calendar_import {
namespace {

using test::UploadFixture;

// Lists the calls in the order recorded, with the 5 characters of HAPI_ cut off and a batch's
// index, its second parameter, appended, as in ImportCalendarBatch0. The batch call needs its own
// test because its name does not contain CalendarImport. Listing and patching calendars are kept
// too, so an unexpected configuration step would show up in a comparison.
std::vector<std::string> operations(const tavik::testing::FakeCalendarService& service) {
  std::vector<std::string> out;
  for (const auto& r : service.requests()) {
    if (r.req.find("CalendarImport") != std::string::npos || r.req == "HAPI_ImportCalendarBatch" ||
        r.req == "HAPI_PatchCalendar" ||
        r.req == "HAPI_ListCalendars") {
      out.push_back(r.req.substr(5) + (r.req == "HAPI_ImportCalendarBatch" ? r.p3[1] : ""));
    }
  }
  return out;
}

// The target calendar already exists, so configured ends up true without a list or patch call.
TEST_F(UploadFixture, UploadsEveryBatchInOrderThenFinishes) {
  auto done = upload(ledger({50, 50, 7}));
  ASSERT_TRUE(done) << import_error_text(done.error());
  EXPECT_EQ(done->status, "complete");
  EXPECT_EQ(done->imported_count, 107u);
  EXPECT_EQ(progress.get(), (std::pair<std::uint64_t, std::uint64_t>{107, 107}));
  EXPECT_EQ(operations(service), (std::vector<std::string>{"BeginCalendarImport", "ImportCalendarBatch0",
                                                           "ImportCalendarBatch1", "ImportCalendarBatch2",
                                                           "FinishCalendarImport"}));
  ASSERT_TRUE(stored());
  EXPECT_TRUE(stored()->configured);
  EXPECT_EQ(stored()->job, *done);
  // A finished import no longer blocks the next one.
  EXPECT_TRUE(upload(ledger({1})));
}

// A calendar file of 10,000 events, in 200 batches of records of about
// the size its events have: saving the checkpoint after each batch writes
// its progress, not the whole upload again, so the storage takes little
// more than the ledger once; what it holds then loads as the finished import.
TEST_F(UploadFixture, EachCheckpointIsSavedWithoutTheUploadWrittenAgain) {
  ImportLedger l = ledger(std::vector<std::size_t>(200, 50));
  const std::string description(360, 'd');
  for (auto& batch : l.batches) {
    // The text goes in before the closing brace, which is the last character, so the document
    // stays valid JSON.
    for (auto& document : batch.documents) document.insert(document.size() - 1, ",\"description\":\"" + description + "\"");
  }
  const std::size_t ledger_bytes = write_ledger_json(l).size();
  const std::size_t before = storage->bytes_written();
  auto done = upload(l);
  ASSERT_TRUE(done) << import_error_text(done.error());
  EXPECT_EQ(done->imported_count, 10000u);
  // The allowance beyond one ledger is half its size for all 200 checkpoints together. Writing
  // even one more full copy would reach twice the size and fail here.
  EXPECT_LT(storage->bytes_written() - before, ledger_bytes + ledger_bytes / 2)
      << "the ledger of " << ledger_bytes << " bytes was written again with its checkpoints";
  ASSERT_TRUE(stored());
  EXPECT_EQ(stored()->job, *done);
  EXPECT_EQ(stored()->batches, l.batches);
}

// The service applies batch 0 but its reply is lost, so the stored index stays 0 while the service
// is already at 1. The resume asks for the job first and goes on with batch 1. Three batches of 2
// records then give 6 documents, with each batch applied once.
TEST_F(UploadFixture, ADroppedReplyIsLookedUpNotSentAgain) {
  service.apply_then_drop_next("HAPI_ImportCalendarBatch");
  ASSERT_FALSE(upload(ledger({2, 2, 2})));
  EXPECT_EQ(stored()->job->next_batch_index, 0u);
  auto resumed = upload(std::nullopt);
  ASSERT_TRUE(resumed) << import_error_text(resumed.error());
  EXPECT_EQ(operations(service), (std::vector<std::string>{"BeginCalendarImport", "ImportCalendarBatch0",
                                                           "GetCalendarImport", "ImportCalendarBatch1",
                                                           "ImportCalendarBatch2", "FinishCalendarImport"}));
  for (const auto& [uuid, times] : imports->applied_batches()) EXPECT_EQ(times, 1u) << uuid;
  EXPECT_EQ(imports->documents().size(), 6u);
}

// With the reply to begin lost, no job is stored that could be looked up, so the resume repeats
// the begin. It must carry the request id saved in the ledger, sent as the first parameter; the
// service then still holds one job, not two.
TEST_F(UploadFixture, ADroppedBeginIsSentAgainWithItsRequestId) {
  service.apply_then_drop_next("HAPI_BeginCalendarImport");
  ASSERT_FALSE(upload(ledger({1})));
  EXPECT_FALSE(stored()->job);
  ASSERT_TRUE(upload(std::nullopt));
  EXPECT_EQ(imports->jobs().size(), 1u);
  const auto begun = service.requests("HAPI_BeginCalendarImport");
  ASSERT_EQ(begun.size(), 2u);
  EXPECT_EQ(begun[0].p3[0], begun[1].p3[0]);
}

// The flag is raised while batch 2 is being applied. That batch's reply is still taken, so the
// next index is 3, and the cancel goes out where batch 3 would have. A cancelled job comes back as
// a result, not as an error.
TEST_F(UploadFixture, ACancelDuringABatchIsSentInsteadOfTheNext) {
  imports->on_batch_applied([this](std::size_t index) {
    if (index == 2) cancel = true;
  });
  auto ended = upload(ledger({1, 1, 1, 1, 1}));
  ASSERT_TRUE(ended) << import_error_text(ended.error());
  EXPECT_EQ(ended->status, "cancelled");
  EXPECT_EQ(ended->next_batch_index, 3u);
  EXPECT_EQ(operations(service).back(), "CancelCalendarImport");
  EXPECT_EQ(service.requests("HAPI_ImportCalendarBatch").size(), 3u);
  EXPECT_TRUE(stored()->cancel_requested);
}

// The new calendar is kept out of the listing, so the first run stops with its job stored but the
// calendar not yet configured. The resume looks that job up instead of beginning another, and
// patches the calendar once it is listed, with the description taken from the ledger.
TEST_F(UploadFixture, ACreatedCalendarIsConfiguredOnceListed) {
  imports->hold_created_calendars(true);
  auto first = upload(ledger({1}, true));
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error().message, "The import destination is not yet available; retry Resume");
  EXPECT_FALSE(stored()->configured);
  EXPECT_TRUE(stored()->job);
  imports->list_held_calendars();
  auto resumed = upload(std::nullopt);
  ASSERT_TRUE(resumed) << import_error_text(resumed.error());
  const auto patches = service.requests("HAPI_PatchCalendar");
  ASSERT_EQ(patches.size(), 1u);
  EXPECT_EQ(patches[0].p3[0], resumed->calendar_uuid);
  EXPECT_EQ(patches[0].p3[2], "From Google");
  EXPECT_EQ(patches[0].p3[9], R"({"all_fields_policy":{"allow_emoji":true,"allowed_scripts":"all"}})");
  EXPECT_EQ(patches[0].p3[10], "1");
  EXPECT_EQ(patches[0].p3[8], "");
  EXPECT_EQ(operations(service)[2], "GetCalendarImport");
}

struct RefusalCase {
  const char* name;
  std::function<void(UploadFixture&)> arrange;
  const char* error;
};

TEST_F(UploadFixture, RefusesBeforeSendingWhatDoesNotFit) {
  auto l = ledger({1});
  l.owner = "someone-else";
  EXPECT_EQ(upload(l).error().message, "Import belongs to another account");
  // Finding nothing to resume shows that the ledger refused above was not saved.
  EXPECT_EQ(upload(std::nullopt).error().message, "No unfinished calendar import");
  imports->ack_skips_a_batch(true);
  // With no batches there is no batch reply, so what is refused here is the reply to begin, which
  // points past the end of an empty upload. The refusal stores no job but leaves the ledger, and
  // that unfinished ledger blocks the next upload.
  EXPECT_EQ(upload(ledger({})).error().message, "Import checkpoint exceeds saved upload");
  EXPECT_FALSE(stored()->job);
  EXPECT_EQ(upload(ledger({1})).error().message, "Resume or cancel the unfinished calendar import first");
}

TEST_F(UploadFixture, ABatchAcknowledgementMustNameTheNextBatch) {
  ASSERT_TRUE(upload(ledger({})));  // nothing to send: begin, then finish at once
  EXPECT_EQ(operations(service), (std::vector<std::string>{"BeginCalendarImport", "FinishCalendarImport"}));
  // Batch 0 switches the fault on, too late for its own reply: the stored index 1 comes from batch
  // 0, and the reply to batch 1 is the one refused and not saved.
  imports->on_batch_applied([this](std::size_t) { imports->ack_skips_a_batch(true); });
  auto refused = upload(ledger({1, 1, 1}));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "Unexpected batch acknowledgement");
  EXPECT_EQ(stored()->job->next_batch_index, 1u);
}

// The account changes while batch 0 is being applied. The single batch request counted at the end
// shows that batch 1 was not sent under the new sign-in.
TEST_F(UploadFixture, AnotherAccountStopsTheUploadBeforeTheNextBatch) {
  imports->on_batch_applied([this](std::size_t) { sign_in("u2", "tok2"); });
  auto stopped = upload(ledger({1, 1}));
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().message,
            "Account changed. Sign back into the original account to resume this import.");
  EXPECT_EQ(service.requests("HAPI_ImportCalendarBatch").size(), 1u);
}

struct LimitCase {
  std::size_t documents;
  std::size_t bytes_each;
  const char* error;
};

// The byte limit covers the documents of a batch together: 2 times 425,000 is exactly 850,000 and
// passes, while one byte more fails even in a single record. The request limit, 1,048,576 or 1024
// times 1024, is inclusive in the same way.
TEST(ImportBatchLimits, HoldAtTheirEdges) {
  const LimitCase cases[] = {
      {50, 1, ""},
      {51, 1, "Import batch must contain 1\u201350 records"},
      {0, 1, "Import batch must contain 1\u201350 records"},
      {2, 425'000, ""},
      {1, 850'001, "Import batch exceeds the document limit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.documents * c.bytes_each);
    CalendarImportBatch batch{0, "r", std::vector<std::string>(c.documents, std::string(c.bytes_each, 'a'))};
    auto got = check_batch_limits(batch);
    EXPECT_EQ(got ? "" : got.error().message, c.error);
  }
  EXPECT_TRUE(check_request_limit(1'048'576));
  EXPECT_EQ(check_request_limit(1'048'577).error().message, "Import batch exceeds the request limit");
}

}  // namespace
}  // namespace qim_app_shared::calendar_import

namespace qim_app_shared::calendar_import {
namespace {

struct FaultCase {
  const char* name;
  std::function<void(tavik::testing::FakeCalendarImports&)> fault;
  const char* error;
};

TEST_F(UploadFixture, AMisbehavingServiceEndsTheRunWithItsText) {
  const FaultCase cases[] = {
      {"nine columns", [](auto& f) { f.reply_nine_columns(true); }, "Invalid import checkpoint row"},
      {"status case", [](auto& f) { f.reply_status("Complete"); }, "Invalid import checkpoint status"},
      {"bad ids", [](auto& f) { f.reply_bad_ids(true); }, "Invalid import job ID"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew in each round, so the fault set for one case is not carried by the fake of the
    // next. The stored ledger is removed as well, because the unfinished one from the round before
    // would make the upload refuse a new ledger before any begin was sent.
    tavik::testing::FakeCalendarImports faulty(service);
    c.fault(faulty);
    // Nothing was accepted: the stored ledger (if any) is the new one, unfinished.
    ASSERT_TRUE(storage->remove(std::string(kImportLedgerKeyPrefix) + "u1"));
    auto got = upload(ledger({1}));
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, c.error);
    // The ledger is saved before the reply to begin is read, so it exists here, but a checkpoint
    // that cannot be parsed is not put into it.
    EXPECT_FALSE(stored()->job);
  }
  // The service refusing the session ends it here too, and the ledger waits.
  tavik::testing::FakeCalendarImports refusing(service);
  refusing.reject_session(true);
  ASSERT_TRUE(storage->remove(std::string(kImportLedgerKeyPrefix) + "u1"));
  ASSERT_FALSE(upload(ledger({1})));
  EXPECT_FALSE(signed_in());
  EXPECT_TRUE(storage->read(std::string(kImportLedgerKeyPrefix) + "u1")->has_value());
}

}  // namespace
}  // namespace qim_app_shared::calendar_import


namespace qim_app_shared::calendar_import {
namespace {

// The ledger sits under the key of u1 but names u2 inside. Its owner field is compared on load, so
// the direct load and the resume stop with the same error.
TEST_F(UploadFixture, AStoredLedgerOfAnotherOwnerIsRefused) {
  auto foreign = ledger({1});
  foreign.owner = "u2";
  ASSERT_TRUE(storage->write(std::string(kImportLedgerKeyPrefix) + "u1", write_ledger_json(foreign)));
  EXPECT_EQ(ImportLedger::load("u1").error().message, "Import belongs to another account");
  EXPECT_EQ(upload(std::nullopt).error().message, "Import belongs to another account");
}

TEST_F(UploadFixture, AFailedCancelMarkingIsTheCauseOfTheUploadError) {
  ASSERT_TRUE(ImportLedger::save(ledger({1})));
  // Writes fail from here on, after the ledger was saved. The cancel flag set in advance makes the
  // resumed run mark the ledger as cancelled, and that write is the one that fails.
  storage->set_fail_writes(true);
  ImportJobRequest request;
  request.session = core::kd_core::current_session_snapshot();
  request.resume = true;
  request.cancel->store(true);
  auto outcome = calendar_import_outcome(request);
  ASSERT_TRUE(std::holds_alternative<ImportFailed>(outcome));
  EXPECT_EQ(std::get<ImportFailed>(outcome).message, "storage is full: storage is full");
  // The lock must be free again after a failure, or a later import could not start. A successful
  // try takes it, so it is released at once for the tests that follow.
  EXPECT_TRUE(calendar_import_lock().try_acquire());
  calendar_import_lock().release();
}

}  // namespace
}  // namespace qim_app_shared::calendar_import


namespace qim_app_shared::calendar_import {
namespace {

TEST_F(UploadFixture, TheFirstEventHintCompletesOnlyOnceSomethingWasImported) {
  using event_onboarding::FirstEventProgress;
  // The progress cache is not part of the fixture, so it is cleared before the test, to keep out
  // an earlier value, and again at the end.
  event_onboarding::first_event_progress_cache_clear();
  // This import completes with 0 records, which does not complete the hint; the next one, with 2,
  // does.
  ASSERT_TRUE(upload(ledger({})));
  EXPECT_NE(*event_onboarding::first_event_progress_read("u1"), FirstEventProgress::Complete);
  ASSERT_TRUE(upload(ledger({2})));
  EXPECT_EQ(*event_onboarding::first_event_progress_read("u1"), FirstEventProgress::Complete);
  event_onboarding::first_event_progress_cache_clear();
}

}  // namespace
}  // namespace qim_app_shared::calendar_import

namespace qim_app_shared::calendar_import {
namespace {

// The begin is refused, so no job exists on either side. The ledger had been saved before that and
// stays stored without a job.
TEST_F(UploadFixture, ACalendarWithoutWriteAccessIsRefusedByTheService) {
  imports->set_read_only(test::kTarget);
  ASSERT_FALSE(upload(ledger({1})));
  EXPECT_TRUE(imports->jobs().empty());
  ASSERT_TRUE(stored());
  EXPECT_FALSE(stored()->job);
  EXPECT_TRUE(service.requests("HAPI_ImportCalendarBatch").empty());
}

}  // namespace
}  // namespace qim_app_shared::calendar_import
