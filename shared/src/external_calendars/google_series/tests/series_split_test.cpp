// "This and following" edits and deletions of a Google series against the
// loopback Google: the written events, the checkpoint, a conflict with an
// edit made on Google meanwhile, and its review.
#include <gtest/gtest.h>

#include "external_calendars/external_writes.h"
#include "external_calendars/recovery/external_recovery.h"
#include "external_calendars/google_series/pending_series_change.h"
#include "external_calendars/google_series/series_coordinator.h"
#include "external_calendars/google_series/series_markers.h"
#include "external_calendars/google_series/split_checkpoint.h"
#include "external_calendars/google_series/tests/series_fixture.h"

namespace qim_app_shared::external_calendars::google_series {
namespace {

using nlohmann::json;
using testing::kCalendar;
using testing::kMaster;
using testing::occurrence_id;

class SeriesSplit : public testing::SeriesFixture {
 protected:
  // Goes through the general save entry instead of calling the split directly, so these tests also
  // cover how a payload is routed to the split.
  qim::Result<void> save(const ExternalEvent& payload) {
    return save_external_event("user-1", calendar_id, payload, *store, "unused0001");
  }
  // Two layers are checked: the result may be an error, and a good result may hold no record.
  // Either one fails the test, yet a default Operation is returned so that the caller's remaining
  // checks do not dereference an empty value.
  Operation checkpoint() {
    auto loaded = load_series_checkpoint("user-1");
    EXPECT_TRUE(loaded && *loaded) << (loaded ? "nothing stored" : loaded.error().message);
    return loaded && *loaded ? **loaded : Operation{};
  }
  // The event of `series` whose original start is `instant` (RFC 3339, UTC).
  json occurrence_of(const std::string& series, const std::string& instant) {
    for (const auto& text : google.events(testing::kAccount, kCalendar)) {
      json e = json::parse(text);
      if (e.value("recurringEventId", "") != series) continue;
      // Comparing slots instead of text makes 09:00+01:00 and 08:00Z on the same day equal, so the
      // offset in which the start is stored does not matter. An event whose start yields no slot
      // is passed over.
      auto slot = recurrence_slot_from_time(e["originalStartTime"]);
      if (slot && *slot == recurrence_slot_from_time(json{{"dateTime", instant}}).value()) return e;
    }
    return nullptr;
  }
};

// Follows one split from end to end: the shortened master, the new series, the carried-over edit
// and the removed original.
TEST_F(SeriesSplit, AnEditFromTheThirdOccurrenceSplitsTheSeriesAndCarriesItsEditsOver) {
  ExternalEvent payload = following_from("20240115T080000Z");
  payload.title = "Planning";
  auto saved = save(payload);
  ASSERT_TRUE(saved) << saved.error().message;

  const Operation op = checkpoint();
  EXPECT_TRUE(op.complete);
  EXPECT_FALSE(op.abandoned);
  EXPECT_EQ(op.summary, "Planning");
  EXPECT_EQ(op.original_summary, "Standup");

  const json master = stored(kMaster);
  // 1 and 8 January lie before the chosen 15 January, so two of the ten occurrences stay with the
  // master.
  EXPECT_EQ(master["recurrence"], json({"RRULE:FREQ=WEEKLY;COUNT=2"}));
  EXPECT_EQ(split_operation_marker(master), op.operation_id);

  // The operation id is also the event id of the successor, and both halves carry it as a marker,
  // so the two can be tied to one checkpoint.
  const json successor = stored(op.operation_id);
  ASSERT_TRUE(successor.is_object());
  EXPECT_EQ(successor["summary"], "Planning");
  EXPECT_EQ(successor["colorId"], "5");  // carried from the occurrence, not produced by the editor
  EXPECT_EQ(split_operation_marker(successor), op.operation_id);
  // The cancelled slot of 12 February would come back to life in the new series unless it were
  // excluded there. The line is searched for, not compared by position, so the other recurrence
  // lines stay open.
  const auto lines = successor["recurrence"].get<std::vector<std::string>>();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "EXDATE:20240212T080000Z"), lines.end());

  const json migrated = occurrence_of(op.operation_id, "2024-01-29T08:00:00Z");
  ASSERT_TRUE(migrated.is_object());
  EXPECT_EQ(migrated["summary"], "Standup with demo");
  // The number after the colon counts the carried-over edits from zero; 29 January is the only
  // edited occurrence after the cut, so it gets 0.
  EXPECT_EQ(split_exception_marker(migrated), op.operation_id + ":0");
  // The edit now lives under the successor, so the old copy under the master has to be gone or the
  // day would show twice.
  EXPECT_TRUE(stored(occurrence_id(kMaster, "20240129T080000Z")).is_null());

  // Saving the same editor contents again is answered from the checkpoint.
  const auto requests = calendar_requests();
  // An equal request count shows that the repeat did not even read from Google, let alone write a
  // second successor.
  auto again = save(payload);
  ASSERT_TRUE(again) << again.error().message;
  EXPECT_EQ(calendar_requests(), requests);
}

TEST_F(SeriesSplit, ADeletionFromTheThirdOccurrenceTrimsTheSeriesAndItsCachedRows) {
  auto t = transport();
  std::vector<std::pair<std::string, bool>> rows;  // local id, kept
  // 8 January lies before the cut and keeps its row; 15 January is the cut itself and 29 January
  // comes after it, so both rows must go.
  for (const auto& [stamp, kept] : {std::pair{"20240108T080000Z", true}, std::pair{"20240115T080000Z", false},
                                    std::pair{"20240129T080000Z", false}}) {
    auto event = read_event(get_event(t, occurrence_id(kMaster, stamp)).value().value());
    ASSERT_TRUE(upsert_event_row(*store, event));
    rows.emplace_back(event.id, kept);
  }
  // The master's own row is expected to disappear from the cache as well, although the shortened
  // master lives on at Google.
  auto master_row = read_event(get_event(t, kMaster).value().value());
  ASSERT_TRUE(upsert_event_row(*store, master_row));
  rows.emplace_back(master_row.id, false);

  auto deleted = delete_repeating_google_event(calendar_id, following_from("20240115T080000Z"), "user-1", *store);
  ASSERT_TRUE(deleted) << deleted.error().message;
  const Operation op = checkpoint();
  EXPECT_TRUE(op.complete);
  // A deletion is a split without a second half: no successor body is planned, and nothing may
  // exist under the operation id at Google.
  EXPECT_FALSE(op.successor_body);
  EXPECT_EQ(stored(kMaster)["recurrence"], json({"RRULE:FREQ=WEEKLY;COUNT=2"}));
  EXPECT_TRUE(stored(occurrence_id(kMaster, "20240129T080000Z")).is_null());
  EXPECT_TRUE(stored(op.operation_id).is_null());
  for (const auto& [id, kept] : rows) {
    SCOPED_TRACE(id);
    auto found = find_event(*store, id);
    // The outer check says that the lookup worked, the inner optional whether a row exists;
    // without the first, a failed query could pass for a deleted row.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->has_value(), kept);
  }
}

TEST_F(SeriesSplit, AnEditMadeOnGoogleDuringTheSplitStopsItAndIsKept) {
  // 5 February is the sixth occurrence. It is after the cut and still unedited when the split is
  // planned, so the plan holds no move for it.
  const json colleague = {{"id", occurrence_id(kMaster, "20240205T080000Z")},
                          {"iCalUID", "weekly1@google.com"},
                          {"etag", "\"x6\""},
                          {"status", "confirmed"},
                          {"recurringEventId", kMaster},
                          {"originalStartTime", berlin("2024-02-05T09:00:00")},
                          {"summary", "Moved by a colleague"},
                          {"start", berlin("2024-02-05T11:00:00")},
                          {"end", berlin("2024-02-05T11:30:00")}};
  // The first function picks the request, the second changes the loopback when it is seen. The
  // PATCH is the one that shortens the master, so the colleague's edit arrives after the plan was
  // made.
  google.on_request([](std::size_t, const tavik::testing::HttpRequestRecord& r) { return r.method == "PATCH"; },
                    [&](tavik::testing::FakeGoogle& g) { g.put_event(testing::kAccount, kCalendar, colleague.dump()); });
  ExternalEvent payload = following_from("20240115T080000Z");
  payload.title = "Planning";
  auto saved = save(payload);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().message,
            "A Google occurrence changed during the split. The original series has been preserved; review the "
            "pending change.");
  EXPECT_EQ(stored(colleague["id"])["summary"], "Moved by a colleague");
  // The full rule of ten must stand at the end even though a shortening PATCH was sent; otherwise
  // the colleague's occurrence would lie outside its series.
  EXPECT_EQ(stored(kMaster)["recurrence"], json({"RRULE:FREQ=WEEKLY;COUNT=10"}));

  // Asking as another user yields nothing and must not use up the pending change, which user-1
  // still receives on the next line.
  EXPECT_FALSE(take_pending_series_change("someone-else"));
  auto pending = take_pending_series_change("user-1");
  ASSERT_TRUE(pending);
  EXPECT_TRUE(pending->series_changed);
  EXPECT_FALSE(pending->operation.complete);

  auto closed = close_pending_series_change("user-1", pending->operation.operation_id);
  ASSERT_TRUE(closed) << closed.error().message;
  EXPECT_EQ(closed->outcome, RecoveryOutcome::Closed);
  const Operation op = checkpoint();
  // Closing sets both flags: complete here means that no work is left, not that the split
  // succeeded. Code that reads a checkpoint has to look at abandoned as well.
  EXPECT_TRUE(op.abandoned);
  EXPECT_TRUE(op.complete);

  // The same payload matches the closed record. It must be refused, not answered as already saved
  // the way a repeat of a finished split is.
  auto refused = save(payload);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "This pending change was closed. Reopen the current Google event before editing.");
}

TEST_F(SeriesSplit, AnUnreadableCheckpointIsReplacedByTheNextSplit) {
  // The text breaks off inside the object, so it cannot be parsed. Nothing can be resumed from
  // such a record, and if it blocked saving, the user could never split a series again.
  ASSERT_TRUE(m_storage->write(checkpoint_key("user-1"), "{\"owner\":"));
  ExternalEvent payload = following_from("20240115T080000Z");
  auto saved = save(payload);
  ASSERT_TRUE(saved) << saved.error().message;
  EXPECT_TRUE(checkpoint().complete);
}

TEST_F(SeriesSplit, AnotherSplitWaitsUntilTheUnfinishedOneIsResolved) {
  ExternalEvent first = following_from("20240115T080000Z");
  first.title = "Planning";
  // The series' master answers with an error once the successor exists, so
  // the first split stops halfway.
  google.on_request([](std::size_t, const tavik::testing::HttpRequestRecord& r) { return r.method == "POST"; },
                    [](tavik::testing::FakeGoogle& g) {
                      g.script("event", tavik::testing::FakeGoogle::error_reply(503, "Backend Error"));
                    });
  ASSERT_FALSE(save(first));
  const Operation halfway = checkpoint();
  EXPECT_FALSE(halfway.complete);

  // Starts a week later than the first, so it counts as a different change and not as a retry that
  // would resume the stored one.
  ExternalEvent second = following_from("20240122T080000Z");
  auto refused = save(second);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message,
            "An earlier Google change is unfinished. Finish or review it before saving another split.");
  // The refused second save must leave the first record in place; taking it for review does not
  // remove it either, since the recovery below still finds it.
  ASSERT_TRUE(take_pending_series_change("user-1"));

  // Finishing names the operation the user looked at. An id other than the stored one is refused,
  // so that a record which changed in the meantime is not completed unseen.
  auto replaced = run_external_recovery("user-1", *store, std::string(32, '0'), RecoveryMode::Finish);
  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.error().message, "The pending Google change was replaced; reopen its review");
  auto resumed = run_external_recovery("user-1", *store, halfway.operation_id, RecoveryMode::Finish);
  ASSERT_TRUE(resumed) << resumed.error().message;
  EXPECT_EQ(stored(kMaster)["recurrence"], json({"RRULE:FREQ=WEEKLY;COUNT=2"}));
  // The same id shows that the recovery carried on with the stored plan and did not start a new
  // split with a second successor.
  EXPECT_EQ(checkpoint().operation_id, halfway.operation_id);
  EXPECT_TRUE(checkpoint().complete);
}

TEST_F(SeriesSplit, AnInterruptedDeletionIsFinishedByTheRecoveryWithItsCachedRows) {
  auto t = transport();
  auto later = read_event(get_event(t, occurrence_id(kMaster, "20240122T080000Z")).value().value());
  auto earlier = read_event(get_event(t, occurrence_id(kMaster, "20240108T080000Z")).value().value());
  // One row on each side of the 15 January cut: 22 January has to go in the end, 8 January has to
  // stay.
  ASSERT_TRUE(upsert_event_row(*store, later));
  ASSERT_TRUE(upsert_event_row(*store, earlier));
  // Once the master is shortened, the read before removing the old edit
  // fails, so the run stops with the cached rows untouched.
  google.on_request([](std::size_t, const tavik::testing::HttpRequestRecord& r) { return r.method == "PATCH"; },
                    [](tavik::testing::FakeGoogle& g) {
                      g.script("event", tavik::testing::FakeGoogle::error_reply(503, "Backend Error"));
                    });
  ExternalEvent payload = following_from("20240115T080000Z");
  auto failed = delete_repeating_google_event(calendar_id, payload, "user-1", *store);
  ASSERT_FALSE(failed);
  // Cached rows are dropped only after Google's side is finished, so a run that stops halfway
  // leaves the cache showing the events.
  EXPECT_TRUE(find_event(*store, later.id).value().has_value());

  // Without an id the recovery finishes whatever is pending for the user, including the cached
  // rows that the failed run never reached.
  auto finished = run_external_recovery("user-1", *store, std::nullopt, RecoveryMode::Finish);
  ASSERT_TRUE(finished) << finished.error().message;
  EXPECT_TRUE(checkpoint().complete);
  EXPECT_TRUE(stored(occurrence_id(kMaster, "20240129T080000Z")).is_null());
  EXPECT_FALSE(find_event(*store, later.id).value().has_value());
  EXPECT_TRUE(find_event(*store, earlier.id).value().has_value());
  // Nothing left: a second recovery does nothing.
  const auto requests = calendar_requests();
  ASSERT_TRUE(run_external_recovery("user-1", *store, std::nullopt, RecoveryMode::Finish));
  EXPECT_EQ(calendar_requests(), requests);
}

}  // namespace
}  // namespace qim_app_shared::external_calendars::google_series
