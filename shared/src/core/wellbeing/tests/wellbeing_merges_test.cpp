/*
 * Feeds hand-built responses and records into the functions that merge them into the habit model,
 * the reflection journal and the affirmation section, and checks both what gets in and what is
 * turned away. Nothing is sent here: each test builds its state, calls the merge directly and
 * compares the result. Two rules recur. Date ranges include their first day and exclude their end
 * day, and a refused response leaves the state exactly as it was, which the tests prove by
 * comparing against a copy taken beforehand. The helpers build one valid record or body each, so
 * that a case can spoil a single detail.
 */
#include <gtest/gtest.h>

#include "core/wellbeing/affirmation_reconciliation.h"
#include "core/wellbeing/entry_id.h"
#include "core/wellbeing/habit_reconciliation.h"
#include "core/wellbeing/journal_loads.h"
#include "core/wellbeing/reflection_reconciliation.h"
#include "core/wellbeing/tests/cache_samples.h"
#include "core/wellbeing/wellbeing_settings.h"
#include "core/wellbeing/window_response_check.h"

namespace qim_app_shared::core::wellbeing {
namespace {

using testing::kHabitA;
using testing::kHabitB;

// Reflection and affirmation record ids are derived from this account id, so the builders below
// and the calls that check their records must use the same value.
const std::string kAccount = "99999999-9999-4999-8999-999999999999";
const std::string kRev = std::string(64, 'f');

// The ranges [03-01, 03-08) and [03-08, 03-15) only touch, yet they join into one. Invalidating
// [03-05, 03-10) then cuts the middle out, leaving 03-05 as the end of the left piece and 03-10 as
// the start of the right one.
TEST(WellbeingCoverage, WindowsMergeAndStaleWindowsSplit) {
  WindowCoverage c;
  mark_windows_covered(c.ranges, {kHabitA}, "2024-03-01", "2024-03-08");
  mark_windows_covered(c.ranges, {kHabitA}, "2024-03-08", "2024-03-15");
  EXPECT_EQ(c.ranges[kHabitA], (std::vector<DateRange>{{"2024-03-01", "2024-03-15"}}));
  invalidate_habit_coverage(c, kHabitA, DateRange{"2024-03-05", "2024-03-10"});
  EXPECT_EQ(c.ranges[kHabitA], (std::vector<DateRange>{{"2024-03-01", "2024-03-05"}, {"2024-03-10", "2024-03-15"}}));
  // The epoch counts invalidations, not marks: two windows were marked and one range invalidated,
  // so it stands at 1.
  EXPECT_EQ(c.epochs[kHabitA], 1u);
  // A habit with no coverage gets an entry with an empty list when a range of it is invalidated;
  // `at` would throw if the entry were absent.
  invalidate_habit_coverage(c, kHabitB, DateRange{"2024-03-05", "2024-03-10"});
  EXPECT_TRUE(c.ranges.at(kHabitB).empty());
  // Without a range the habit's whole entry is dropped, yet its epoch survives and moves on to 2.
  invalidate_habit_coverage(c, kHabitA, std::nullopt);
  EXPECT_FALSE(c.ranges.contains(kHabitA));
  EXPECT_EQ(c.epochs[kHabitA], 2u);
}

// A deleted record carries an empty object as its body, so merging it must not depend on reading a
// title or any other member.
Record habit_record(const std::string& uuid, bool deleted = false) {
  return Record{"habit", uuid, 1, kRev, deleted, "", "", deleted ? "{}" : testing::sample_habit_body(uuid)};
}

TEST(WellbeingHabitReconciliation, MergesInOrderAndForgetsDeletedHabits) {
  WellbeingCache model;
  WellbeingResponse r;
  r.generation = "gen-1";
  r.sync_cursor = "c1";
  // Habit B comes first on purpose, since the model's order has to follow the response. The policy
  // is marked deleted but still names its habit, and it is still listed under that habit in
  // policy_ids.
  r.records = {habit_record(kHabitB), habit_record(kHabitA),
               Record{"policy", testing::kPolicyA, 0, "", true, kHabitA, "", "{}"}};
  r.cells = {testing::sample_cell(kHabitA, "2024-03-01")};
  // Cells sit behind a shared handle that is changed through edit(), so this copy shows whether a
  // merge writes into storage that an earlier copy can still see.
  const WellbeingCache before = model;
  ASSERT_TRUE(reconcile_habits(model, r));
  EXPECT_TRUE(before.cells->empty()) << "a copy taken earlier never changes";
  EXPECT_EQ(model.order, (std::vector<std::string>{kHabitB, kHabitA}));
  EXPECT_EQ(model.policy_ids[kHabitA], std::set<std::string>{testing::kPolicyA});

  WellbeingResponse later;
  later.generation = "gen-1";
  later.sync_cursor = "c9";
  later.records = {Record{"habit_deletion", kHabitA, 0, "", false, "", "", "{}"}};
  // The same deletion is merged twice to show that repeating it is harmless: the epoch checked
  // below is 1, not 2.
  ASSERT_TRUE(reconcile_habits(model, later));
  ASSERT_TRUE(reconcile_habits(model, later));
  EXPECT_EQ(model.order, std::vector<std::string>{kHabitB});
  EXPECT_EQ(model.sync_cursor, "c1") << "a merge never moves the sync cursor";
  EXPECT_TRUE(model.cells->empty());
  // Forgetting a habit also removes its policies from both the index and the records, while the
  // deletion record itself stays.
  EXPECT_FALSE(model.policy_ids.contains(kHabitA));
  EXPECT_FALSE(model.records->contains({"policy", testing::kPolicyA}));
  EXPECT_TRUE(model.records->contains({"habit_deletion", kHabitA}));
  EXPECT_EQ(model.coverage.epochs[kHabitA], 1u);

  const WellbeingCache kept = model;
  // The first merge gave the model the generation "gen-1". From then on an empty generation is
  // refused just like a different one.
  for (const char* generation : {"", "gen-2"}) {
    WellbeingResponse foreign = later;
    foreign.generation = generation;
    EXPECT_FALSE(reconcile_habits(model, foreign)) << generation;
  }
  WellbeingResponse unreadable = later;
  // The title is a number where text is expected, so the body cannot be read although the
  // generation matches.
  unreadable.records = {Record{"habit", kHabitB, 1, kRev, false, "", "", R"({"title":1})"}};
  EXPECT_FALSE(reconcile_habits(model, unreadable));
  EXPECT_EQ(model, kept);
}

// A settings body with every required member; `week_start`, `lists` (the two
// list members) and `more` vary it.
std::string settings_body(const std::string& week_start = "1",
                          const std::string& lists = R"("categories":null,"habit_order":null)",
                          const std::string& more = "") {
  // The arguments are spliced in as raw JSON, so a caller passes tokens and not values: 1.0 stays
  // a fraction, and text has to bring its own quotes. `more` must begin with a comma, because it
  // follows the last member.
  return R"({"time_zone":"UTC","week_start":)" + week_start + "," + lists +
         R"(,"quiet_hours":{"start":"22:00","end":"07:00","enabled":false},"view":"today",)"
         R"("notification_privacy":"full","version":1)" +
         more + "}";
}

// Each case sends a valid habit together with one settings record. If the settings cannot be read,
// the habit must not be merged either.
TEST(WellbeingHabitReconciliation, ABatchWithSettingsThatDoNotReadWholeIsRefused) {
  struct Case {
    const char* name;
    std::string body;
    bool deleted;
    bool merges;
  };
  // The pairs mark where reading stops being tolerant. Null lists pass but a missing list does
  // not; null weekdays pass but absent ones do not; nine positional elements pass but eight do
  // not. The week start must be an integer that fits in 64 signed bits, so 9223372036854775808,
  // one above the maximum, is refused.
  const Case cases[] = {
      {"every member, null lists", settings_body(), false, true},
      {"lists given", settings_body("7", R"("categories":[["c","Health","#0f0"]],"habit_order":["h"])"), false, true},
      {"unknown member", settings_body("1", R"("categories":null,"habit_order":null)", R"(,"theme":{"x":[1.5]})"),
       false, true},
      {"reminder with null weekdays",
       settings_body("1", R"("categories":null,"habit_order":null)",
                     R"(,"reflection_reminder":{"uuid":"r","time":"21:00","weekdays":null,"enabled":true})"),
       false, true},
      {"positional",
       R"(["UTC",1,null,null,["22:00","07:00",false],"today","full",null,1])", false, true},
      {"only zone and week start", R"({"time_zone":"UTC","week_start":1})", false, false},
      {"habit_order missing", settings_body("1", R"("categories":null)"), false, false},
      {"week_start 1.0", settings_body("1.0"), false, false},
      {"week_start as text", settings_body(R"("1")"), false, false},
      {"week_start 2^63", settings_body("9223372036854775808"), false, false},
      {"time_zone twice", settings_body("1", R"("categories":null,"habit_order":null)", R"(,"time_zone":"UTC")"),
       false, false},
      {"category without colour", settings_body("1", R"("categories":[{"uuid":"c","title":"t"}],"habit_order":[])"),
       false, false},
      {"reminder without weekdays",
       settings_body("1", R"("categories":null,"habit_order":null)",
                     R"(,"reflection_reminder":{"uuid":"r","time":"21:00","enabled":true})"),
       false, false},
      {"eight elements", R"(["UTC",1,null,null,["22:00","07:00",false],"today","full",null])", false, false},
      {"a string", R"("settings")", false, false},
      {"deleted, whatever its body", "{}", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WellbeingCache model;
    // The model already holds the response's generation, so a refusal can only come from the
    // settings body.
    model.generation = "gen-1";
    WellbeingResponse r;
    r.generation = "gen-1";
    r.records = {habit_record(kHabitA), Record{"settings", "s1", 1, kRev, c.deleted, "", "", c.body}};
    const WellbeingCache before = model;
    EXPECT_EQ(reconcile_habits(model, r), c.merges);
    if (!c.merges) {
      EXPECT_EQ(model, before) << "a refused batch leaves the model untouched";
      continue;
    }
    // A deleted settings record still leaves its id in the model; only the parsed settings are
    // gone, as the last check of the loop shows.
    EXPECT_EQ(model.settings_uuid, "s1");
    EXPECT_EQ(model.order, std::vector<std::string>{kHabitA});
    EXPECT_EQ(model_settings(model).has_value(), !c.deleted);
  }
}

// The cell dated 03-06 stands for the period [03-04, 03-11). The hint names only 03-06, but
// coverage loses the full period, leaving [03-01, 03-04) and [03-11, 03-31).
TEST(WellbeingHabitReconciliation, InvalidationOfPartOfAPeriodDropsTheWholePeriod) {
  WellbeingControllerState s;
  Cell week = testing::sample_cell(kHabitA, "2024-03-06");
  week.period_start = "2024-03-04";
  week.period_end = "2024-03-11";
  s.model.cells.edit()[{kHabitA, "2024-03-06"}] = week;
  s.model.coverage.ranges[kHabitA] = {{"2024-03-01", "2024-03-31"}};
  // The second invalidation names habit B under "reflections" only. It has to mark the journal
  // dirty without raising that habit's epoch, because the section decides what a habit id applies
  // to.
  apply_invalidations(s, {Invalidation{{}, {{kHabitA, "2024-03-06", "2024-03-07"}}, {"windows"}},
                          Invalidation{{kHabitB}, {}, {"reflections"}}});
  EXPECT_EQ(s.model.coverage.ranges[kHabitA],
            (std::vector<DateRange>{{"2024-03-01", "2024-03-04"}, {"2024-03-11", "2024-03-31"}}));
  EXPECT_FALSE(s.model.coverage.epochs.contains(kHabitB)) << "a reflections hint leaves habits alone";
  EXPECT_TRUE(s.journal.dirty);
  EXPECT_TRUE(s.model_dirty);
  EXPECT_FALSE(s.needs_bootstrap);
}

// Builds a controller state whose model holds one settings record. When `body` is given it is used
// as it stands, and `week_start` and `zone` have no effect.
WellbeingControllerState with_settings(std::int64_t server_now_ms, const std::string& week_start,
                                       const std::string& zone, const std::string& body = "") {
  WellbeingControllerState s;
  s.model.server_now_ms = server_now_ms;
  s.model.settings_uuid = "s";
  std::string text = body.empty() ? settings_body(week_start) : body;
  // Replaces the first quoted UTC, five characters with its quotes, which is the time_zone value
  // because that member opens the body.
  if (body.empty()) text.replace(text.find(R"("UTC")"), 5, "\"" + zone + "\"");
  s.model.records.edit()[{"settings", "s"}] = Record{"settings", "s", 1, kRev, false, "", "", text};
  return s;
}

// The period is worked out from the server's time, moved into the zone of the settings, and its
// end day is excluded.
TEST(WellbeingJournalLoads, PeriodOfTheViewInTheSettingsZone) {
  struct Case {
    const char* name;
    std::int64_t now_ms;
    const char* week_start;
    WellbeingView view;
    const char* zone;
    const char* from;
    const char* to;
  };
  // 1'709'726'400'000 is noon UTC on 2024-03-06, so the week runs from 02-29 up to but not
  // including 03-07, seven days across a leap day. 1'709'679'600'000 is 23:00 UTC on 03-05,
  // already 08:00 on 03-06 in Tokyo, so the day there is 03-06. The lowest 64-bit week start is
  // included because arithmetic on it could overflow.
  const Case cases[] = {
      // A week is the seven days ending today, whatever day the account's week starts on.
      {"week on a Wednesday", 1'709'726'400'000, "1", WellbeingView::Week, "UTC", "2024-02-29", "2024-03-07"},
      {"week starting Sunday", 1'709'726'400'000, "0", WellbeingView::Week, "UTC", "2024-02-29", "2024-03-07"},
      {"week starting on today's weekday", 1'709'726'400'000, "3", WellbeingView::Week, "UTC", "2024-02-29",
       "2024-03-07"},
      {"week of the lowest day number", 1'709'726'400'000, "-9223372036854775808", WellbeingView::Week, "UTC",
       "2024-02-29", "2024-03-07"},
      {"week into the new year", 1'704'153'600'000, "1", WellbeingView::Week, "UTC", "2023-12-27", "2024-01-03"},
      {"week in a zone east of UTC", 1'709'679'600'000, "1", WellbeingView::Week, "Asia/Tokyo", "2024-02-29",
       "2024-03-07"},
      {"month at its end", 1'706'659'200'000, "1", WellbeingView::Month, "UTC", "2024-01-01", "2024-02-01"},
      {"December", 1'702'598'400'000, "1", WellbeingView::Month, "UTC", "2023-12-01", "2024-01-01"},
      {"today east of UTC before midnight UTC", 1'709'679'600'000, "1", WellbeingView::Today, "Asia/Tokyo", "2024-03-06", "2024-03-07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = with_settings(c.now_ms, c.week_start, c.zone);
    s.journal_view = c.view;
    auto q = journal_load_for_view(s);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->from_date, c.from);
    EXPECT_EQ(q->to_date, c.to);
    EXPECT_EQ(q->limit, 20);
  }
  // A zone name that cannot be resolved gives no load at all, not one that falls back to UTC.
  EXPECT_FALSE(journal_load_for_view(with_settings(0, "1", "Mars/Olympus")));
  // The two members the period needs are not enough: the settings must read whole.
  EXPECT_FALSE(journal_load_for_view(with_settings(0, "1", "UTC", R"({"time_zone":"UTC","week_start":1})")));
}

// The calls share one state, and their order matters: each answer depends on what the previous
// call left in the journal.
TEST(WellbeingJournalLoads, RepeatedCursorIsAnErrorOnce) {
  ReflectionJournalState j;
  j.query = load::Reflections{"2024-03-01", "2024-04-01", "", "", 20, false};
  // Nothing is loaded yet, so the answer is the query itself with its empty cursor, which asks for
  // the first page.
  EXPECT_EQ(std::get<load::Reflections>(next_journal_load(j)), j.query);
  j.loaded = true;
  j.has_more = true;
  j.next_cursor = "r20";
  EXPECT_EQ(std::get<load::Reflections>(next_journal_load(j)).cursor, "r20");
  // The next cursor is still "r20", which was already asked for. Asking again would fetch the same
  // page for ever, so the answer is the error code, and the call after that has nothing to do.
  j.has_more = true;
  EXPECT_EQ(std::get<std::string>(next_journal_load(j)), "219910");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(next_journal_load(j)));
}

TEST(WellbeingJournalLoads, ReflectionsOfWritesUpdateTheJournal) {
  // The id and the date are written into both the record and its body, so a test can make the two
  // disagree by changing one side.
  auto reflection = [](const std::string& uuid, const std::string& date, bool deleted = false) {
    return Record{"reflection", uuid, 2, kRev, deleted, "", date,
                  deleted ? "{}" : R"({"uuid":")" + uuid + R"(","date":")" + date + R"(","complete":true,"items":[]})"};
  };
  ReflectionJournalState j;
  j.query = load::Reflections{"2024-03-01", "2024-03-08", "", "", 20, false};
  // This marker lies before the query window, which lets the deletion of r0 show that deletions
  // are handled outside it too.
  j.reflections["2024-02-01"] = ReflectionMarker{"2024-02-01", true, 1, kRev};
  EXPECT_EQ(merge_reflection_records(j, {reflection("r1", "2024-03-01"), reflection("r2", "2024-03-08"),
                                         reflection("r0", "2024-02-01", true)}),
            std::nullopt);
  EXPECT_EQ(j.dates, std::vector<std::string>{"2024-03-01"}) << "the end day is outside; a deletion counts anywhere";
  // The marker takes its version and revision from the record and its complete flag from the body.
  EXPECT_EQ(j.reflections["2024-03-01"], (ReflectionMarker{"2024-03-01", true, 2, kRev}));
  // The record now says r9 while its body still says r1, and that mismatch is refused.
  Record foreign = reflection("r1", "2024-03-02");
  foreign.uuid = "r9";
  EXPECT_EQ(merge_reflection_records(j, {foreign}), "219910");
}

// The date is an input to the derived id, so a marker is only valid for its own account and day.
// Version and revision appear in the record and again in the body, with equal values.
Record marker(const std::string& date, std::int64_t version = 1) {
  return Record{"reflection_marker", derive_entry_uuid(kAccount, "reflection", "", date), version, kRev, false, "", date,
                R"({"date":")" + date + R"(","complete":true,"version":)" + std::to_string(version) +
                    R"(,"revision":")" + kRev + "\"}"};
}

TEST(WellbeingReflectionReconciliation, MarkersMustFitTheQueryWindow) {
  const load::Reflections query{"2024-03-01", "2024-03-08", "", "", 20, false};
  // Paging is stated twice in a response, at the top level and in the section. This helper keeps
  // both in step, and the disagreeing case below breaks only the section's side.
  auto response = [](std::vector<Record> records, bool has_more = false, std::string next = "") {
    WellbeingResponse r;
    r.records = std::move(records);
    r.has_more = has_more;
    r.next_cursor = next;
    r.meta.sections["reflections"] = SectionMeta{!has_more, next};
    return r;
  };
  struct Case {
    const char* name;
    WellbeingResponse response;
    bool ok;
  };
  // Date and body are fine here; only the id was derived from a different account.
  Record other_account = marker("2024-03-02");
  other_account.uuid = derive_entry_uuid("someone-else", "reflection", "", "2024-03-02");
  WellbeingResponse disagreeing = response({marker("2024-03-02")});
  disagreeing.meta.sections["reflections"].complete = false;
  const Case cases[] = {
      {"first day", response({marker("2024-03-01")}), true},
      {"end day", response({marker("2024-03-08")}), false},
      {"version 0", response({marker("2024-03-02", 0)}), false},
      {"another account", response({other_account}), false},
      {"more without a cursor", response({}, true, ""), false},
      {"paging flags disagree", disagreeing, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReflectionJournalState j;
    j.query = query;
    // Gives the journal some earlier content, so that the comparison after a refusal has something
    // to lose.
    j.reflections["2024-02-01"] = ReflectionMarker{};
    const auto before = j;
    auto code = reconcile_reflections(j, kAccount, query, c.response);
    EXPECT_EQ(!code, c.ok);
    if (!c.ok) {
      EXPECT_EQ(*code, "219910");
      EXPECT_EQ(j, before);
    } else {
      EXPECT_EQ(j.dates, std::vector<std::string>{"2024-03-01"}) << "a first page replaces the journal";
    }
  }
}

// A reply may cover less than was asked but never more: an empty habit list matches, while an
// extra habit or a cell on the excluded end day does not.
TEST(WellbeingWindowResponseCheck, ReplyMustAnswerTheWindowAsked) {
  const load::Windows sent{"2024-03-01", "2024-03-08", {kHabitA}, "", "", ""};
  auto reply = [](std::vector<std::string> habits, std::vector<Cell> cells, std::uint64_t index = 0) {
    WellbeingResponse r;
    r.meta.windows = {WindowPageMeta{index, "2024-03-01", "2024-03-08", std::move(habits), true, "", "", false}};
    r.cells = std::move(cells);
    return r;
  };
  struct Case {
    const char* name;
    WellbeingResponse response;
    bool matches;
  };
  // The page is flagged complete, so a cursor to a further page contradicts it.
  auto cursor_on_complete = reply({kHabitA}, {});
  cursor_on_complete.meta.windows[0].next_cursor = "w5";
  const Case cases[] = {
      {"the window", reply({kHabitA}, {testing::sample_cell(kHabitA, "2024-03-01")}), true},
      {"fewer habits", reply({}, {}), true},
      {"an unrequested habit", reply({kHabitA, kHabitB}, {}), false},
      {"a cell on the end day", reply({kHabitA}, {testing::sample_cell(kHabitA, "2024-03-08")}), false},
      {"a second page index", reply({kHabitA}, {}, 1), false},
      {"complete with a cursor", cursor_on_complete, false},
      {"no window page", WellbeingResponse{}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(windows_response_matches(sent, c.response), c.matches);
  }
}

// The ids become the texts in the given order, each with the same wording, so only the id can tell
// them apart. The reminder's weekdays are left empty on purpose.
std::string affirmation_body(const std::vector<std::string>& text_uuids) {
  std::string texts;
  for (const auto& u : text_uuids) {
    texts += (texts.empty() ? "" : ",") + std::string(R"({"enabled":true,"text":"I am calm","uuid":")") + u + "\"}";
  }
  return R"({"enabled":true,"reminders":[{"enabled":true,"time":"08:30","uuid":")" + kHabitB +
         R"(","weekdays":[]}],"rotation":"shuffle","seed":"s","start_date":"2024-03-05","texts":[)" + texts +
         R"(],"time_zone":"Europe/London","version":3})";
}

// The record's version is 3 because the body states 3 as well, and the record id is derived from
// the account with no date.
WellbeingResponse affirmation_reply(const std::vector<std::string>& text_uuids) {
  WellbeingResponse r;
  r.generation = "gen-1";
  r.server_now_ms = 1'709'726'400'000;
  r.records = {Record{"affirmations", derive_entry_uuid(kAccount, "affirmations", "", ""), 3, kRev, false, "", "",
                      affirmation_body(text_uuids)}};
  return r;
}

TEST(WellbeingAffirmationReconciliation, TextsKeepTheirKeysAcrossReloads) {
  AffirmationSectionState section;
  ASSERT_EQ(reconcile_affirmations(section, kAccount, "gen-1", affirmation_reply({kHabitA})), std::nullopt);
  ASSERT_TRUE(section.view);
  // Noon UTC on 6 March is also noon in London, as summer time has not begun, so today is
  // 2024-03-06.
  EXPECT_EQ(section.view->today, "2024-03-06");
  // An empty weekday list is read as every day, 1 to 7.
  EXPECT_EQ(section.view->config.reminders[0].weekdays, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7}));
  // The second reply puts a new text in front of the known one. Keys belong to ids and not to
  // positions, so the known text keeps its key and the new one gets the next number.
  EXPECT_EQ(reconcile_affirmations(section, kAccount, "gen-1", affirmation_reply({testing::kPolicyA, kHabitA})),
            std::nullopt);
  EXPECT_EQ(section.text_keys, (std::map<std::string, std::uint64_t>{{kHabitA, 4611686018427387914ull},
                                                                     {testing::kPolicyA, 4611686018427387915ull}}));

  const auto before = section;
  // One reply holds the affirmations record twice, the other holds an id derived from another
  // account; both are refused whole.
  auto twice = affirmation_reply({kHabitA});
  twice.records.push_back(twice.records[0]);
  auto foreign = affirmation_reply({kHabitA});
  foreign.records[0].uuid = derive_entry_uuid("someone-else", "affirmations", "", "");
  for (const auto* bad : {&twice, &foreign}) {
    EXPECT_EQ(reconcile_affirmations(section, kAccount, "gen-1", *bad), "219910");
  }
  // The reply itself is valid, but it says "gen-1" while the caller now expects "gen-2".
  EXPECT_EQ(reconcile_affirmations(section, kAccount, "gen-2", affirmation_reply({kHabitA})), "219910");
  EXPECT_EQ(section, before);
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
