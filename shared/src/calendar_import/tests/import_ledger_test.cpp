/*
 * Checks the saved state of a calendar upload: its JSON text, the checkpoints it accepts, and when
 * a new import may take its place. ledger_of builds the saved upload and job builds a checkpoint
 * whose kind, mode and calendar match it, so a case changes just the field it is about.
 * apply_checkpoint measures a checkpoint against the batches in the ledger and the job stored
 * there before, which is why the cases supply both.
 */
#include "calendar_import/import_ledger.h"

#include <gtest/gtest.h>

#include "calendar_import/import_error.h"

namespace qim_app_shared::calendar_import {
namespace {

// The quotes in begin and the tab in the description must be escaped in JSON, so the round trip
// covers them; each document is itself JSON text held as a string. Request ids count on from the
// r-0 of begin: batch 0 gets r-1, batch 1 gets r-2.
ImportLedger ledger_of(std::vector<std::size_t> batch_sizes, const char* mode = "existing") {
  ImportLedger l;
  l.owner = "owner-1";
  l.begin = BeginCalendarImport{"r-0", "google", "ws", mode, "cal-1", "New \"one\"", "#aabbcc", "primary", "UTC"};
  l.description = "tab\there";
  for (std::size_t i = 0; i < batch_sizes.size(); ++i) {
    l.batches.push_back(CalendarImportBatch{i, "r-" + std::to_string(i + 1),
                                            std::vector<std::string>(batch_sizes[i], "{\"k\":1}")});
  }
  l.finish_request_uuid = "f";
  l.cancel_request_uuid = "c";
  return l;
}

CalendarImportJob job(std::uint64_t next, std::uint64_t count, const char* status = "open") {
  return CalendarImportJob{"job-1", "cal-1", status, next, count, "UTC", "google", "existing"};
}

TEST(ImportLedgerJson, RoundTripsExactly) {
  auto empty = ledger_of({});
  auto full = ledger_of({2, 1});
  full.job = job(1, 2);
  full.configured = true;
  full.cancel_requested = true;
  for (const auto& l : {empty, full}) {
    const std::string text = write_ledger_json(l);
    auto back = read_ledger_json(text);
    ASSERT_TRUE(back) << import_error_text(back.error());
    EXPECT_EQ(*back, l);
    EXPECT_EQ(write_ledger_json(*back), text);
  }
  EXPECT_EQ(write_ledger_json(empty).substr(0, 30), R"({"owner":"owner-1","begin":{"r)");
  EXPECT_NE(write_ledger_json(empty).find(R"("job":null,"configured":false,)"), std::string::npos);
}

struct ReadCase {
  const char* name;
  std::string text;
  bool ok;
};

TEST(ImportLedgerJson, ReadsStrictly) {
  const std::string good = write_ledger_json(ledger_of({1}));
  // Cuts from the member's name through the next comma, so it suits a member that has a plain
  // value without commas and is not the last one.
  auto without = [&](const std::string& member) {
    std::string t = good;
    const auto at = t.find("\"" + member + "\":");
    const auto end = t.find(',', at);
    return t.erase(at, end - at + 1);
  };
  // Unknown members are skipped even when their value is nested, and a lacking cancel_requested is
  // accepted, unlike configured or owner. The 25 characters removed for it are the comma, the
  // quoted name (18), the colon and false (5). A repeated owner is refused rather than letting one
  // of the values win.
  const ReadCase cases[] = {
      {"padded", "  " + good + "\n", true},
      {"unknown member", "{\"extra\":[1,{}]," + good.substr(1), true},
      {"no cancel flag", std::string(good).replace(good.find(",\"cancel_requested\""), 25, ""), true},
      {"no configured", without("configured"), false},
      {"no owner", without("owner"), false},
      {"twice", "{\"owner\":\"x\"," + good.substr(1), false},
      {"trailing", good + "x", false},
      {"negative index", std::string(good).replace(good.find("\"index\":0"), 9, "\"index\":-1"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_ledger_json(c.text).has_value(), c.ok);
  }
}

struct CheckpointCase {
  const char* name;
  std::optional<CalendarImportJob> stored;
  CalendarImportJob checkpoint;
  const char* error;  // empty: accepted
};

TEST(ImportLedgerCheckpoints, FitTheSavedUpload) {
  auto other_kind = job(0, 0);
  other_kind.source_kind = "android";
  auto other_target = job(0, 0);
  other_target.calendar_uuid = "cal-2";
  auto other_job = job(2, 100);
  other_job.import_uuid = "job-2";
  // With batches of 50, 50 and 7, the counts that fit next index 0 to 3 are 0, 50, 100 and 107. So
  // index 2 with 99 is off by one, index 4 lies past the three batches, and complete at index 2
  // comes before the last 7 records were taken.
  const CheckpointCase cases[] = {
      {"first", std::nullopt, job(0, 0), ""},
      {"same again", job(2, 100), job(2, 100), ""},
      {"two batches", std::nullopt, job(2, 100), ""},
      {"count off", std::nullopt, job(2, 99), "Import checkpoint does not match saved source records"},
      {"past the end", std::nullopt, job(4, 107), "Import checkpoint exceeds saved upload"},
      {"closed early", std::nullopt, job(2, 100, "complete"), "Import closed before all source records were accepted"},
      {"complete", std::nullopt, job(3, 107, "complete"), ""},
      {"backwards", job(2, 100), job(1, 50), "Import checkpoint moved backwards"},
      {"kind", std::nullopt, other_kind, "Import checkpoint belongs to a different request"},
      {"target", std::nullopt, other_target, "Import target changed"},
      {"identity", job(1, 50), other_job, "Import identity changed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto l = ledger_of({50, 50, 7});
    l.job = c.stored;
    // A refused checkpoint must leave the ledger as it was, so this copy is compared after the
    // call.
    const auto before = l;
    auto applied = l.apply_checkpoint(c.checkpoint);
    if (*c.error) {
      ASSERT_FALSE(applied);
      EXPECT_EQ(applied.error().message, c.error);
      EXPECT_EQ(l, before);
    } else {
      ASSERT_TRUE(applied) << applied.error().message;
      EXPECT_EQ(l.job, c.checkpoint);
    }
  }
}

// In create mode the first checkpoint may name a calendar other than the cal-1 in begin. Once
// stored it is fixed, and a later change is reported as a changed identity, not a changed target.
TEST(ImportLedgerCheckpoints, CreatedCalendarIsComparedOnlyOnceKnown) {
  auto l = ledger_of({1}, "create");
  auto made = job(0, 0);
  made.target_mode = "create";
  made.calendar_uuid = "made-by-service";
  ASSERT_TRUE(l.apply_checkpoint(made));
  auto moved = made;
  moved.calendar_uuid = "another";
  EXPECT_EQ(l.apply_checkpoint(moved).error().message, "Import identity changed");
}

// Having no ledger allows a new import, but a ledger without a job does not. With a job, open is
// the status that blocks; an unknown one counts as finished.
TEST(ImportLedgerRules, OnlyAFinishedImportIsReplaceable) {
  EXPECT_TRUE(ledger_replaceable(std::nullopt));
  auto l = ledger_of({});
  EXPECT_FALSE(ledger_replaceable(l));
  for (const char* status : {"open", "complete", "cancelled", "other"}) {
    l.job = job(0, 0, status);
    EXPECT_EQ(ledger_replaceable(l), std::string(status) != "open") << status;
  }
  EXPECT_EQ(take_unfinished_import(std::nullopt).error().message, "No unfinished calendar import");
}

}  // namespace
}  // namespace qim_app_shared::calendar_import
