// Planning a split from the series as read and the editor's snapshot: what
// is refused, and how the individual edits are divided.
#include <gtest/gtest.h>

#include <functional>

#include "external_calendars/google/google_events.h"
#include "external_calendars/google_series/occurrence_snapshot.h"
#include "external_calendars/google_series/split_plan.h"

namespace qim_app_shared::external_calendars::google_series {
namespace {

using nlohmann::json;

// The offset is part of the text, so a date in Berlin summer time has to pass "+02:00" itself; the
// default fits winter dates only.
json berlin(const std::string& local, const std::string& offset = "+01:00") {
  return {{"dateTime", local + offset}, {"timeZone", "Europe/Berlin"}};
}

// Ten Mondays at 09:00, from 1 January to 4 March 2024. The editor's snapshot is built with the
// etag "m1", so a test that changes it in the series alone stands for an edit made after the
// editor was opened.
json master_event() {
  return {{"id", "weekly1"},
          {"iCalUID", "weekly1@google.com"},
          {"etag", "\"m1\""},
          {"status", "confirmed"},
          {"summary", "Standup"},
          {"start", berlin("2024-01-01T09:00:00")},
          {"end", berlin("2024-01-01T09:30:00")},
          {"recurrence", {"RRULE:FREQ=WEEKLY;COUNT=10"}}};
}

// Builds an instance whose original and current start are both 09:00 at +01:00, which is the
// 08:00Z in its id. For 2024-01-15 the id is weekly1_20240115T080000Z. A summer date needs its
// originalStartTime replaced by the caller.
json occurrence(const std::string& local_day, const std::string& etag, const std::string& status = "confirmed") {
  const std::string compact = local_day.substr(0, 4) + local_day.substr(5, 2) + local_day.substr(8, 2);
  return {{"id", "weekly1_" + compact + "T080000Z"},
          {"etag", etag},
          {"status", status},
          {"recurringEventId", "weekly1"},
          {"summary", "Standup"},
          {"originalStartTime", berlin(local_day + "T09:00:00")},
          {"start", berlin(local_day + "T09:00:00")},
          {"end", berlin(local_day + "T09:30:00")}};
}

// Runs the JSON through the real Google reader. value() and std::get throw if the event is refused
// or read as another alternative, which fails the test.
ExternalEvent read(const json& event) {
  return std::get<ExternalEvent>(google::read_google_event("me@example.com", "work", event.dump()).value());
}

// Builds the editor's side of a plan: the master and the selected occurrence are joined into a
// snapshot, and only then is `change` applied to the snapshot's source JSON, as an edit made after
// opening. The master is taken by value, so the scope set here does not reach the series a test
// passes to the planner.
ExternalEvent edited_from(const json& selected, const std::function<void(json&)>& change = {},
                          json master = master_event()) {
  master["tavik_edit_scope"] = "all";
  auto snapshot = snapshot_google_occurrence(read(master), read(selected)).value();
  if (change) {
    json source = json::parse(snapshot.source_json);
    change(source);
    snapshot.source_json = source.dump();
  }
  return snapshot;
}

const SplitIdentity kWho{"user-1", "me@example.com", "work"};

TEST(SplitPlan, RefusesASeriesThatNoLongerMatchesTheEditor) {
  const json third = occurrence("2024-01-15", "\"s3\"");
  const json fifth = occurrence("2024-01-29", "\"e5\"");
  struct Case {
    const char* name;
    std::vector<json> series;
    json selected;
    const char* error;
  };
  json changed_master = master_event();
  changed_master["etag"] = "\"m2\"";
  // 16 January is a Tuesday, which the Monday rule never produces, while the id still looks like
  // that of an ordinary instance.
  json off_series = third;
  off_series["originalStartTime"] = berlin("2024-01-16T09:00:00");
  // Only the id differs from `fifth`; both claim the slot of 29 January, so the clash has to be
  // found by original start and not by id.
  json twin = fifth;
  twin["id"] = "weekly1_other";
  // A series lists the master and the individually edited occurrences. Only the cancelled row
  // lists the selected one; its absence alone is no ground for refusal, as an unedited occurrence
  // exists through the rule.
  const std::vector<Case> cases = {
      {"master gone", {fifth}, third, "Google master is missing from the current series"},
      {"master edited", {changed_master}, third,
       "This Google series changed since the editor was opened. Reopen it before saving."},
      {"selected cancelled", {master_event(), occurrence("2024-01-15", "\"s3\"", "cancelled")}, third,
       "The selected Google occurrence changed. Reopen it before saving."},
      {"selected not an occurrence", {master_event()}, off_series,
       "The selected Google occurrence is no longer in this series"},
      {"two edits of one slot", {master_event(), fifth, twin}, third,
       "Google returned duplicate original recurrence slots"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto planned = plan_google_series_split(kWho, edited_from(c.selected), c.series, SplitKind::Edit);
    ASSERT_FALSE(planned);
    EXPECT_EQ(planned.error().message, c.error);
  }
}

// The split is at 15 January, the third slot, so 1 and 8 January stay and the trimmed rule has
// COUNT=2 for each kind of change. What varies is the successor: whether there is one, whether it
// repeats, and whether the edit of 29 January has a slot to move to.
TEST(SplitPlan, DividesTheIndividualEditsByKindOfChange) {
  const json third = occurrence("2024-01-15", "\"s3\"");
  const json earlier = occurrence("2024-01-08", "\"e2\"");
  const json at_boundary = occurrence("2024-01-15", "\"s3\"");
  const json fifth = occurrence("2024-01-29", "\"e5\"");
  const json seventh = occurrence("2024-02-12", "\"e7\"", "cancelled");
  const std::vector<json> series{master_event(), earlier, at_boundary, fifth, seventh};
  // The override goes into the snapshot's source JSON, where the planner reads it; the successor
  // is then a single event without a recurrence.
  const auto never = [](json& source) { source["tavik_recurrence_override"] = {{"frequency", "NEVER"}}; };
  struct Case {
    const char* name;
    SplitKind kind;
    std::function<void(json&)> change;
    bool successor_repeats;
    std::size_t moves;
  };
  // Only the edit of 29 January can count as a move. It needs a repeating successor, so a single
  // event or a deletion gives 0, and the cancelled 12 February is not a move in the first row
  // either.
  const std::vector<Case> cases = {
      {"edit", SplitKind::Edit, {}, true, 1},
      {"edit that stops repeating", SplitKind::Edit, never, false, 0},
      {"deletion", SplitKind::Delete, {}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto planned = plan_google_series_split(kWho, edited_from(third, c.change), series, c.kind);
    ASSERT_TRUE(planned) << planned.error().message;
    EXPECT_EQ(planned->trim_patch["recurrence"], json({"RRULE:FREQ=WEEKLY;COUNT=2"}));
    EXPECT_EQ(planned->successor_body.has_value(), c.kind == SplitKind::Edit);
    if (planned->successor_body) {
      EXPECT_EQ(planned->successor_body->contains("recurrence"), c.successor_repeats);
      EXPECT_EQ((*planned->successor_body)["id"], planned->operation_id);
    }
    ASSERT_EQ(planned->moves.size(), c.moves);
    if (c.moves) { EXPECT_EQ(planned->moves[0].source_id, fifth["id"].get<std::string>()); }
    // The edit at the boundary and the later one are removed; the earlier
    // one stays with the master; a cancelled one needs no removal.
    std::vector<std::string> retired;
    // Compared as a list, so the order of the removals is checked too.
    for (const auto& r : planned->retire) retired.push_back(r.id);
    EXPECT_EQ(retired, (std::vector<std::string>{at_boundary["id"], fifth["id"]}));
    EXPECT_EQ(planned->boundary, third["originalStartTime"]);
    EXPECT_EQ(planned->operation_id.size(), 32u);
  }
}

// 18 March is the twelfth Monday: 11 come before it and 9 of the 20 remain. The selected
// occurrence moves from 09:00 to 10:00 while +01:00 is in force, and the edit of 1 April must
// follow by the clock, to 10:00 at +02:00, which is 08:00Z.
TEST(SplitPlan, MovingTheFirstOccurrenceMovesTheCarriedEditsByTheSameWallClockTime) {
  const json third = occurrence("2024-03-18", "\"s3\"");
  json later = occurrence("2024-04-01", "\"e5\"");  // after the spring change
  // 09:00 in summer time is 07:00Z. With the helper's default offset the original start would be
  // 08:00Z, which is no slot of this series.
  later["originalStartTime"] = berlin("2024-04-01T09:00:00", "+02:00");
  json master = master_event();
  master["recurrence"] = {"RRULE:FREQ=WEEKLY;COUNT=20"};
  ExternalEvent edited = edited_from(third, {}, master);
  auto& timed = std::get<TimedTimes>(edited.time);
  // Start and end move together, so the event stays 30 minutes long. The edit is made on the typed
  // times, not in the source JSON.
  timed.start_utc += std::chrono::hours(1);
  timed.end_utc += std::chrono::hours(1);
  auto planned = plan_google_series_split(kWho, edited, {master, later}, SplitKind::Edit);
  ASSERT_TRUE(planned) << planned.error().message;
  ASSERT_EQ(planned->moves.size(), 1u);
  // 10:00 in Berlin summer time.
  auto slot = recurrence_slot_from_time(planned->moves[0].original_start);
  ASSERT_TRUE(slot);
  EXPECT_EQ(*slot, recurrence_slot_from_time(json{{"dateTime", "2024-04-01T08:00:00Z"}}).value());
  const auto lines = (*planned->successor_body)["recurrence"].get<std::vector<std::string>>();
  EXPECT_EQ(planned->trim_patch["recurrence"], json({"RRULE:FREQ=WEEKLY;COUNT=11"}));
  EXPECT_EQ(lines.front(), "RRULE:FREQ=WEEKLY;COUNT=9;BYHOUR=10;BYMINUTE=0;BYSECOND=0;BYDAY=MO");
}

// The six slots are the last Sundays of October 2024, March and October 2025, March and October
// 2026 and March 2027. The split at 29 March 2026 leaves three on each side.
TEST(SplitPlan, ASplitAtAnOccurrenceInTheSpringGapKeepsTheOtherOccurrencesAtTheirTime) {
  // On the last Sunday of March 01:30 does not exist in London: that one
  // occurrence shows 02:30. The successor starts there, its rule keeps 01:30,
  // and the carried edits stay on their own occurrences, in and out of later
  // gaps alike.
  const auto london = [](const std::string& local) {
    return json{{"dateTime", local}, {"timeZone", "Europe/London"}};
  };
  const auto edit_of = [&](const std::string& id, const std::string& original) {
    return json{{"id", "gap1_" + id},
                {"etag", "\"e-" + id + "\""},
                {"status", "confirmed"},
                {"recurringEventId", "gap1"},
                {"summary", "Night shift"},
                {"originalStartTime", london(original)},
                {"start", london(original)},
                {"end", london(original)}};
  };
  json master = {{"id", "gap1"},
                 {"iCalUID", "gap1@google.com"},
                 {"etag", "\"m1\""},
                 {"status", "confirmed"},
                 {"summary", "Night shift"},
                 {"start", london("2024-10-27T01:30:00+01:00")},
                 {"end", london("2024-10-27T01:45:00+01:00")},
                 {"recurrence", {"RRULE:FREQ=MONTHLY;BYDAY=-1SU;BYMONTH=3,10;COUNT=6"}}};
  json selected = edit_of("20260329T013000Z", "2026-03-29T02:30:00+01:00");
  // An event from edit_of has no length, so the selected one is given the master's 15 minutes.
  selected["end"] = london("2026-03-29T02:45:00+01:00");
  const json october = edit_of("20261025T003000Z", "2026-10-25T01:30:00+01:00");
  const json march = edit_of("20270328T013000Z", "2027-03-28T02:30:00+01:00");

  auto planned = plan_google_series_split(kWho, edited_from(selected, {}, master), {master, october, march},
                                          SplitKind::Edit);
  ASSERT_TRUE(planned) << planned.error().message;
  EXPECT_EQ(planned->trim_patch["recurrence"], json({"RRULE:FREQ=MONTHLY;BYDAY=-1SU;BYMONTH=3,10;COUNT=3"}));
  const auto lines = (*planned->successor_body)["recurrence"].get<std::vector<std::string>>();
  // BYHOUR=1 comes from the master's 01:30. Taking the hour from the successor's own start, 02:30,
  // would shift the October occurrence by an hour.
  EXPECT_EQ(lines.front(), "RRULE:FREQ=MONTHLY;BYDAY=-1SU;BYMONTH=3,10;COUNT=3;BYHOUR=1;BYMINUTE=30;BYSECOND=0");
  ASSERT_EQ(planned->moves.size(), 2u);
  // 01:30 summer time in October (the first of the two), and the March gap's
  // 02:30 summer time as before.
  EXPECT_EQ(recurrence_slot_from_time(planned->moves[0].original_start).value(),
            recurrence_slot_from_time(json{{"dateTime", "2026-10-25T00:30:00Z"}}).value());
  EXPECT_EQ(recurrence_slot_from_time(planned->moves[1].original_start).value(),
            recurrence_slot_from_time(json{{"dateTime", "2027-03-28T01:30:00Z"}}).value());
}

// Of the twelve days from 1 March, four precede the split on 5 March, so eight remain.
TEST(SplitPlan, ASplitBeforeADeletedOccurrenceInTheSpringGapKeepsItDeleted) {
  // Daily at 02:30 in New York: on 9 March that time does not exist and the
  // occurrence shows 03:30; it was deleted. A split four days earlier carries
  // the deletion to the successor's own 9 March occurrence.
  const auto new_york = [](const std::string& local) {
    return json{{"dateTime", local}, {"timeZone", "America/New_York"}};
  };
  const auto instance = [&](const std::string& id, const std::string& original, const std::string& status) {
    return json{{"id", "ny1_" + id},
                {"etag", "\"e-" + id + "\""},
                {"status", status},
                {"recurringEventId", "ny1"},
                {"summary", "Backup"},
                {"originalStartTime", new_york(original)},
                {"start", new_york(original)},
                {"end", new_york(original)}};
  };
  const json master = {{"id", "ny1"},
                       {"iCalUID", "ny1@google.com"},
                       {"etag", "\"m1\""},
                       {"status", "confirmed"},
                       {"summary", "Backup"},
                       {"start", new_york("2025-03-01T02:30:00-05:00")},
                       {"end", new_york("2025-03-01T02:45:00-05:00")},
                       {"recurrence", {"RRULE:FREQ=DAILY;COUNT=12"}}};
  json selected = instance("20250305T073000Z", "2025-03-05T02:30:00-05:00", "confirmed");
  selected["end"] = new_york("2025-03-05T02:45:00-05:00");
  // 03:30 at -04:00 is 07:30Z, the instant the successor's EXDATE has to name.
  const json deleted = instance("20250309T073000Z", "2025-03-09T03:30:00-04:00", "cancelled");

  auto planned = plan_google_series_split(kWho, edited_from(selected, {}, master), {master, deleted}, SplitKind::Edit);
  ASSERT_TRUE(planned) << planned.error().message;
  EXPECT_EQ(planned->trim_patch["recurrence"], json({"RRULE:FREQ=DAILY;COUNT=4"}));
  // The whole list is compared: the deletion must arrive as an EXDATE line beside the rule, and no
  // further line may appear.
  EXPECT_EQ((*planned->successor_body)["recurrence"],
            json({"RRULE:FREQ=DAILY;COUNT=8;BYHOUR=2;BYMINUTE=30;BYSECOND=0", "EXDATE:20250309T073000Z"}));
}

}  // namespace
}  // namespace qim_app_shared::external_calendars::google_series
