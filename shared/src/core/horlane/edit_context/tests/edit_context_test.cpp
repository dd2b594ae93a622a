/*
 * Checks how an event's edit context is obtained: decoded from a service reply, built from held
 * rows when offline, requested for a store row, and loaded end to end through a fake service. The
 * row builders at the top describe one daily series in Berlin and its second occurrence; the tests
 * change single texts of those rows and compare error messages, the chosen row or the resulting
 * scope. Series and occurrence deliberately differ in revision ("7" and "3") and zone, so a value
 * taken from the wrong row shows. The last tests cover the recurrence detail row on its own.
 */
#include "core/horlane/edit_context/edit_context.h"

#include <gtest/gtest.h>

#include "core/horlane/tests/client_fixture.h"
#include "testing/fake_calendar/fake_calendar_series.h"

namespace qim_app_shared::core::horlane::edit_context {
namespace {

// A full-width row of 36 texts in which the unnamed columns stay empty. Text 23 is the revision;
// "7" is what the tests later expect as the series revision, and occurrence_row overwrites it.
Texts event_row(std::string id, std::string kind) {
  Texts row(36);
  row[0] = std::move(id);
  row[1] = "cal-1";
  row[5] = std::move(kind);
  row[23] = "7";
  return row;
}

// The series itself: text 14 is its zone and text 17 its rule. The local bounds in texts 15 and 16
// stay empty, so tests that need them set them or expect them to be worked out.
Texts master_row() {
  Texts row = event_row("series-1", "recurrence_master");
  row[14] = "Europe/Berlin";
  row[17] = "FREQ=DAILY;INTERVAL=1";
  return row;
}

// The 11 texts of a recurrence detail row. Text 0 must name the same series as the master row,
// text 2 is the zone, text 3 the series start and text 6 an empty JSON list of excluded dates.
Texts details(std::string series = "series-1") {
  return {std::move(series), "x", "Europe/Berlin", "2024-05-01T09:00:00", "", "", "[]", "", "", "", ""};
}

// The second occurrence, 2024-05-02 09:00 Berlin (07:00Z), 1 h long.
Texts occurrence_row(std::string kind = "recurrence_clone") {
  Texts row = event_row("occ-2", std::move(kind));
  row[9] = "1714633200000";
  row[10] = "1714636800000";
  // Differs from the series' Europe/Berlin, so a test can tell which of the two rows a zone came
  // from.
  row[14] = "UTC";
  row[19] = "series-1";
  row[21] = "2024-05-02T09:00:00";
  // The occurrence's own revision. It is expected back as the exception revision when the kind is
  // "recurrence_exception", and as an empty text for a plain clone.
  row[23] = "3";
  return row;
}

// Each case expects one exact message, so both the refusal and the check that made it are pinned.
TEST(EditContextReply, RefusesMalformedRepliesWithTheirMessage) {
  Texts short_master = master_row();
  short_master.pop_back();
  Texts other_series = occurrence_row();
  other_series[19] = "series-2";
  Texts details_10 = details();
  details_10.pop_back();
  Texts details_object = details();
  // Well-formed JSON, but an object where a list is needed, so this case fails on the shape and
  // not on the syntax.
  details_object[7] = "{\"a\":1}";
  // The first case has two faults, 35 texts in p3 and two rows in p4, and expects the message
  // about the event row: that check has to come first. The last two cases leave p4 empty and
  // differ in scope and key_sent, yet both must end in the message that the occurrence is gone.
  const struct {
    const char* name;
    Texts p3;
    Rows p4;
    Tables p5;
    EditScope scope;
    bool key_sent;
    const char* message;
  } cases[] = {
      {"35 texts", short_master, {occurrence_row(), occurrence_row()}, {}, EditScope::All, false,
       "Invalid event edit response"},
      {"two p4 rows", master_row(), {occurrence_row(), occurrence_row()}, {}, EditScope::All, false,
       "Invalid recurrence edit response"},
      {"other series", master_row(), {other_series}, {{details()}}, EditScope::This, true,
       "Occurrence belongs to another series"},
      {"two detail rows", master_row(), {}, {{details(), details()}}, EditScope::All, false,
       "Invalid recurrence details"},
      {"10-text detail row", master_row(), {}, {{details_10}}, EditScope::All, false,
       "Invalid Horlane recurrence detail row"},
      {"text 7 an object", master_row(), {}, {{details_object}}, EditScope::All, false,
       "Invalid Horlane recurrence set"},
      {"details of another series", master_row(), {}, {{details("series-9")}}, EditScope::All,
       false, "Recurrence details belong to another series"},
      {"occurrence without details", master_row(), {occurrence_row()}, {}, EditScope::This, true,
       "Missing recurrence details"},
      {"scope this without a row", master_row(), {}, {{details()}}, EditScope::This, false,
       "The selected occurrence is no longer available"},
      {"following, named occurrence gone", master_row(), {}, {{details()}}, EditScope::Following,
       true, "The selected occurrence is no longer available"},
  };
  for (const auto& c : cases) {
    auto got = decode_event_edit_context(c.p3, c.p4, c.p5, c.scope, c.key_sent);
    // ASSERT rather than EXPECT, because the next line reads error(), which needs a failed result.
    // It also ends the test at the first case that decodes.
    ASSERT_FALSE(got.has_value()) << c.name;
    EXPECT_EQ(got.error().message, c.message) << c.name;
  }
}

// Shows which row and scope come out of a well-formed reply. Scope This keeps the occurrence's
// row, while All and Following answer with the series' id. Following with no key sent and no row
// in p4 widens to All and takes its start from the detail row, 2024-05-01T09:00:00; with a key
// sent, the same empty p4 is an error in the test above.
TEST(EditContextReply, ChoosesTheRowAndScopeThatApply) {
  const struct {
    const char* name;
    Rows p4;
    EditScope requested;
    bool key_sent;
    EditScope scope;
    const char* row_id;
    const char* occurrence_start;
    const char* exception_revision;
  } cases[] = {
      {"this, clone", {occurrence_row()}, EditScope::This, true, EditScope::This, "occ-2",
       "2024-05-02T09:00:00", ""},
      {"this, exception", {occurrence_row("recurrence_exception")}, EditScope::This, true,
       EditScope::This, "occ-2", "2024-05-02T09:00:00", "3"},
      {"all", {occurrence_row()}, EditScope::All, true, EditScope::All, "series-1",
       "2024-05-02T09:00:00", ""},
      {"following, no key: the series", {}, EditScope::Following, false, EditScope::All,
       "series-1", "2024-05-01T09:00:00", ""},
      {"following, recast as a new master", {occurrence_row()}, EditScope::Following, true,
       EditScope::Following, "series-1", "2024-05-02T09:00:00", ""},
  };
  for (const auto& c : cases) {
    auto got = decode_event_edit_context(master_row(), c.p4, {{details()}}, c.requested, c.key_sent);
    // The streamed message is evaluated only if the assertion fails, so error() is not touched on
    // a good result.
    ASSERT_TRUE(got.has_value()) << c.name << ": " << got.error().message;
    ASSERT_TRUE(got->occurrence.has_value()) << c.name;
    EXPECT_EQ(got->occurrence->edit_scope, c.scope) << c.name;
    EXPECT_EQ(got->event.row()[0], c.row_id) << c.name;
    EXPECT_EQ(got->occurrence->occurrence_start, c.occurrence_start) << c.name;
    EXPECT_EQ(got->occurrence->exception_revision, c.exception_revision) << c.name;
    // The series revision comes from the master in every case, even where the occurrence's own
    // row, with revision "3", is the one being edited.
    EXPECT_EQ(got->occurrence->series_revision, "7") << c.name;
  }
}

// For Following, the occurrence becomes the start of a new series: kind, rule, revision and zone
// come from the master, and the local bounds from the occurrence.
TEST(EditContextReply, RecastsAnOccurrenceAsTheMasterOfTheFollowingSeries) {
  auto got = decode_event_edit_context(master_row(), {occurrence_row()}, {{details()}},
                                       EditScope::Following, true);
  ASSERT_TRUE(got.has_value());
  const Texts& row = got->event.row();
  EXPECT_EQ(row[5], "recurrence_master");
  EXPECT_EQ(row[17], "FREQ=DAILY;INTERVAL=1");
  EXPECT_EQ(row[23], "7");
  EXPECT_EQ(row[14], "Europe/Berlin");
  // Texts 15 and 16 are empty in both rows passed in, so the bounds must be derived. The
  // occurrence runs from 1714633200000 to 1714636800000 ms, that is 07:00Z to 08:00Z, and Berlin
  // is two hours ahead in May: 09:00 to 10:00.
  EXPECT_EQ(row[15], "2024-05-02T09:00:00");
  EXPECT_EQ(row[16], "2024-05-02T10:00:00");

  // A special-day series keeps the occurrence's own local dates.
  Texts special = master_row();
  special[5] = "special_day";
  special[30] = "2024-05-01";
  Texts occurrence = occurrence_row();
  // The master's text 15 is empty, so the start expected below cannot have come from the master.
  // The key in text 21 is a bare date here, with no time of day.
  occurrence[15] = "2024-05-03T00:00:00";
  occurrence[21] = "2024-05-03";
  auto day = decode_event_edit_context(special, {occurrence}, {{details()}}, EditScope::Following, true);
  ASSERT_TRUE(day.has_value());
  EXPECT_EQ(day->event.row()[5], "special_day");
  EXPECT_EQ(day->event.row()[15], "2024-05-03T00:00:00");
}

// Splitting a series at its first occurrence would leave nothing before the split, so the scope
// must come back as All with the master's row. An occurrence counts as first when its key matches
// the series start in the detail row.
TEST(EditContextReply, FollowingFromTheFirstOccurrenceIsTheWholeSeries) {
  Texts first = occurrence_row();
  first[21] = "2024-05-01T09:00:00";
  Texts midnight_details = details();
  // The detail row gives a bare date and the occurrence key gives midnight of that date. The two
  // must count as the same start, so comparing the texts as they stand would not be enough.
  midnight_details[3] = "2024-05-01";
  Texts midnight_first = occurrence_row();
  midnight_first[21] = "2024-05-01T00:00:00";
  for (const auto& [occurrence, detail] :
       {std::pair{first, details()}, std::pair{midnight_first, midnight_details}}) {
    auto got = decode_event_edit_context(master_row(), {occurrence}, {{detail}}, EditScope::Following, true);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->occurrence->edit_scope, EditScope::All);
    EXPECT_EQ(got->event.row()[0], "series-1");
  }
}

// With no rows in p4 or p5 and an event that is not a series, the reply is still valid: the
// event's own row is returned and `occurrence` stays empty, whatever the scope says about series.
TEST(EditContextReply, StandAloneEventHasNoOccurrence) {
  auto got = decode_event_edit_context(event_row("ev-1", "default"), {}, {}, EditScope::All, false);
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(got->occurrence.has_value());
  EXPECT_EQ(got->event.row()[0], "ev-1");
}

// Offline, an occurrence or a whole series is edited from the rows the
// pages hold (32 columns), as the services would have answered for them.
TEST(HeldSeriesEditContext, BuildsThisAndAllFromHeldRowsAndNothingElse) {
  // Cuts a 36-text row down to the 32 columns the pages hold, dropping texts 32 to 35.
  const auto held = [](Texts row) {
    row.resize(32);
    return row;
  };
  Texts master = held(master_row());
  // No detail row exists offline, so the series' local start has to stand in the held master row
  // itself.
  master[15] = "2024-05-01T09:00:00";
  Texts exception = held(occurrence_row("recurrence_exception"));

  auto one = held_series_edit_context(held(occurrence_row()), master, EditScope::This);
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(one->event.row()[0], "occ-2");
  ASSERT_TRUE(one->occurrence.has_value());
  EXPECT_EQ(one->occurrence->series_id, "series-1");
  EXPECT_EQ(one->occurrence->series_revision, "7");
  EXPECT_EQ(one->occurrence->occurrence_start, "2024-05-02T09:00:00");
  EXPECT_EQ(one->occurrence->exception_revision, "");
  // The occurrence's row says UTC; the zone must be the master's when a master is held.
  EXPECT_EQ(one->occurrence->recurrence.zone_name, "Europe/Berlin");
  EXPECT_EQ(one->occurrence->edit_scope, EditScope::This);

  auto overridden = held_series_edit_context(exception, master, EditScope::This);
  ASSERT_TRUE(overridden.has_value());
  EXPECT_EQ(overridden->occurrence->exception_revision, "3") << "a second override must name the first";

  // A series that began before the held months: one occurrence still opens,
  // its times in the zone its own row gives.
  Texts berlin = held(occurrence_row());
  // Replaces the builder's UTC, so the zone expected below can come only from this row, as no
  // master is passed.
  berlin[14] = "Europe/Berlin";
  auto masterless = held_series_edit_context(berlin, std::nullopt, EditScope::This);
  ASSERT_TRUE(masterless.has_value());
  EXPECT_EQ(masterless->event.row()[0], "occ-2");
  EXPECT_EQ(masterless->occurrence->series_id, "series-1");
  EXPECT_EQ(masterless->occurrence->occurrence_start, "2024-05-02T09:00:00");
  EXPECT_EQ(masterless->occurrence->recurrence.zone_name, "Europe/Berlin");

  auto all = held_series_edit_context(held(occurrence_row()), master, EditScope::All);
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(all->event.row()[0], "series-1");
  EXPECT_EQ(all->event.row()[23], "7");
  // The held master has 32 texts, and the result is padded back to the full width of 36.
  EXPECT_EQ(all->event.row().size(), 36u);
  EXPECT_EQ(all->occurrence->edit_scope, EditScope::All);
  EXPECT_EQ(all->occurrence->recurrence.repeat_rule, "FREQ=DAILY;INTERVAL=1");

  // What cannot be built soundly from held rows is not built.
  Texts other_series = held(occurrence_row());
  other_series[19] = "series-2";
  Texts no_key = held(occurrence_row());
  no_key[21].clear();
  Texts zoneless = held(occurrence_row());
  zoneless[14].clear();
  Texts ruleless = master;
  ruleless[17].clear();
  struct Refused {
    const char* why;
    std::optional<Texts> row, master;
    EditScope scope;
  };
  // Each entry spoils one condition of a call that otherwise succeeds above. A missing master is
  // accepted for This if the occurrence's row gives a zone, but it is refused for All, and
  // Following is refused even with both rows at hand.
  for (const Refused& c : {Refused{"this and following", held(occurrence_row()), master, EditScope::Following},
                           Refused{"no master held", held(occurrence_row()), std::nullopt, EditScope::All},
                           Refused{"no master, no zone", zoneless, std::nullopt, EditScope::This},
                           Refused{"no row", std::nullopt, master, EditScope::This},
                           Refused{"another series", other_series, master, EditScope::This},
                           Refused{"no occurrence key", no_key, master, EditScope::This},
                           Refused{"a master without a rule", held(occurrence_row()), ruleless, EditScope::All}}) {
    EXPECT_FALSE(held_series_edit_context(c.row, c.master, c.scope).has_value()) << c.why;
  }
}

// The request holds an id, an occurrence key and a scope word. The id is the series in text 19, or
// the given event id when that text is absent or blank; the key is text 21, or empty when the row
// is too short. A row cut to 21 texts therefore still names its series but sends no key. This and
// Following both send "occurrence".
TEST(EditContextRequest, NamesTheSeriesAndOccurrenceOfAStoreRow) {
  Texts row19(19, "");
  Texts blank19 = occurrence_row();
  blank19[19] = "   ";
  Texts row21 = occurrence_row();
  row21.resize(21);
  const struct {
    std::optional<Texts> row;
    EditScope scope;
    Texts p3;
  } cases[] = {
      {std::nullopt, EditScope::All, {"ev", "", "all"}},
      {row19, EditScope::This, {"ev", "", "occurrence"}},
      {blank19, EditScope::Following, {"ev", "2024-05-02T09:00:00", "occurrence"}},
      {row21, EditScope::This, {"series-1", "", "occurrence"}},
      {occurrence_row(), EditScope::This, {"series-1", "2024-05-02T09:00:00", "occurrence"}},
  };
  for (const auto& c : cases) EXPECT_EQ(edit_context_request("ev", c.row, c.scope), c.p3);
}

class EditContextService : public horlane::testing::ClientFixture {
 protected:
  // The base class is constructed first, so what it sets up is ready when this member takes
  // `service`. GoogleTest builds a new fixture for each test, so series added in one do not reach
  // the next.
  tavik::testing::FakeCalendarSeries series{service};
};

// The call names "occ-2", yet the request must go out under "series-1" with the occurrence's key,
// both read from the store row passed in. The whole load must take a single request.
TEST_F(EditContextService, LoadsAnOccurrenceThroughItsSeries) {
  series.add_series(master_row(), details());
  series.add_occurrence(occurrence_row());
  auto got = load_event_edit_context(client(), "occ-2", occurrence_row(), EditScope::This);
  ASSERT_TRUE(got.has_value()) << got.error().message;
  EXPECT_EQ(got->event.row()[0], "occ-2");
  EXPECT_EQ(got->occurrence->recurrence, parse_recurrence_set(details()).value());
  const auto sent = service.requests("HAPI_GetEventEditContext");
  // Stops the test before sent[0] is read from an empty list.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].p3, (Texts{"series-1", "2024-05-02T09:00:00", "occurrence"}));
  EXPECT_EQ(sent[0].p1, "u1");
}

// Nothing has been added to the fake calendar, so the id is unknown to it. The failure must arrive
// as an error result; its message is left open.
TEST_F(EditContextService, AnEventTheServiceLacksIsAnError) {
  auto got = load_event_edit_context(client(), "missing", std::optional<SentEvent>(), EditScope::All);
  EXPECT_FALSE(got.has_value());
}

TEST(RecurrenceSetRow, EachTextIsReadIntoItsField) {
  // Every text distinct, so a field read from the wrong place shows.
  const Texts row = {"series-9", "one",        "Asia/Tokyo",  "2024-05-01", "four", "FREQ=WEEKLY",
                     "[\"2024-05-08\"]", "[\"x\"]", "[\"2024-05-20\"]", "nine", "ten"};
  auto set = parse_recurrence_set(row);
  ASSERT_TRUE(set.has_value()) << set.error().message;
  // `value` refers into `*set` and copies nothing, so the table is valid only while `set` lives.
  // `text` is the position the field must have been read from: the zone, for instance, must equal
  // row[2], "Asia/Tokyo".
  const struct {
    const char* field;
    const std::string& value;
    std::size_t text;
  } fields[] = {{"series id", set->series_id, 0},           {"carried 1", set->carried_1, 1},
                {"zone", set->zone_name, 2},                {"series start", set->series_start, 3},
                {"carried 4", set->carried_4, 4},           {"repeat rule", set->repeat_rule, 5},
                {"excluded dates", set->excluded_dates, 6}, {"extra dates", set->extra_dates, 7},
                {"explicit dates", set->explicit_dates, 8}, {"carried 9", set->carried_9, 9},
                {"carried 10", set->carried_10, 10}};
  for (const auto& f : fields) EXPECT_EQ(f.value, row[f.text]) << f.field;
}

TEST(RecurrenceSetRow, NumbersPastTheirRangeAreRefusedAsInvalidData) {
  // Texts 6 to 8 hold JSON arrays; a reply whose numbers no double or 64-bit
  // integer holds is the reply's fault and fails with the JSON reader's error.
  struct Case {
    const char* text;
    bool ok;
  };
  // The largest finite double is about 1.8e308, so 1e400 and 2e308 both overflow, while 1e-400
  // merely underflows and is accepted. The integer pair is the exact range of a signed 64-bit
  // number. 18446744073709551616 is 2^64, one past the unsigned range, but a double holds it. NaN
  // and Infinity are not JSON at all.
  const Case cases[] = {
      {"[1e400]", false},
      {"[-1e400]", false},
      {"[1, 2e308]", false},
      {"[NaN]", false},
      {"[-Infinity]", false},
      {"[-0]", true},
      {"[1e-400]", true},
      {"[9223372036854775807, -9223372036854775808]", true},
      {"[18446744073709551616]", true},
      {"[\"0001-01-01T00:00:00\", \"9999-12-31T23:59:59\"]", true},
  };
  for (const auto& c : cases) {
    // Each text is tried in all three list columns, so a column that skipped the check would show.
    for (std::size_t column : {6u, 7u, 8u}) {
      SCOPED_TRACE(std::string(c.text) + " in text " + std::to_string(column));
      Texts row = details();
      row[column] = c.text;
      auto set = parse_recurrence_set(row);
      EXPECT_EQ(set.has_value(), c.ok);
      if (!c.ok) {
        EXPECT_FALSE(set.error().message.empty());
      }
      // The same row inside a whole reply: a bad number must fail the entire edit context, not
      // just the parsing of the set.
      auto context = decode_event_edit_context(master_row(), {}, {{row}}, EditScope::All, false);
      EXPECT_EQ(context.has_value(), c.ok);
    }
  }
}

}  // namespace
}  // namespace qim_app_shared::core::horlane::edit_context
