/*
 * Checks which check-in answers become a saved entry, which key a dialog starts on, and how
 * durations and dates are converted and shown. The answer tests build an EntryContext with
 * context_of, turn it into a draft with build_checkin_entry, edit that draft and pass it to
 * build_checkin_request, whose JSON payload is read back. A request is refused when its day
 * differs from the one the draft was opened for, so the helpers use kDate on both sides. The
 * duration and date tests call their functions directly and need no context.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/wellbeing/entry_id.h"
#include "pages/wellbeing_checkin/checkin_answer.h"
#include "pages/wellbeing_checkin/checkin_request.h"
#include "pages/wellbeing_checkin/checkin_view.h"

namespace qim_app_shared::pages::wellbeing_checkin {
namespace {

namespace cw = core::wellbeing;
using nlohmann::json;

// kOwner and kHabit also go into derive_entry_uuid in the period test, so the id expected there
// rests on the same values the context carries.
constexpr const char* kOwner = "00000000-0000-4000-8000-000000000001";
constexpr const char* kHabit = "00000000-0000-4000-8000-0000000000a1";
constexpr const char* kDate = "2026-01-05";

// Gives an active policy with a fixed schedule on kDate; tests then overwrite the state, the
// schedule mode or the period. Empty bounds are passed on as empty strings, and their effect
// depends on the kind: a duration is accepted without them, while a rating without a minimum is
// refused.
EntryContext context_of(const std::string& kind, const std::string& minimum = "", const std::string& maximum = "",
                        const std::string& step = "") {
  EntryContext c;
  c.owner = kOwner;
  c.habit.uuid = kHabit;
  c.revision = std::string(64, 'a');
  c.version = 3;
  c.policy.state = "active";
  c.policy.time_zone = "Europe/Berlin";
  c.policy.schedule.mode = "fixed";
  c.policy.answer = {kind, "", "", minimum, maximum, step, {}};
  c.date = kDate;
  return c;
}

// The uuid, habit, date and deleted flag go both into the record's own fields and into its JSON
// body, so the two agree whichever one is read. `at` becomes occurred_at_ms, the time that decides
// which observation is the latest.
cw::Record observation(const std::string& uuid, std::int64_t at, bool deleted = false) {
  json body{{"uuid", uuid},     {"habit_uuid", kHabit},   {"kind", "observation"}, {"date", kDate},
            {"value", "2"},     {"checked", json::array()}, {"status", ""},       {"reporting_complete", false},
            {"note", ""},       {"occurred_at_ms", at},   {"session_uuid", ""},   {"source", "manual"},
            {"version", 1},     {"created_at_ms", 0},     {"updated_at_ms", 0},   {"deleted", deleted}};
  return cw::Record{"entry", uuid, 1, std::string(64, 'b'), deleted, kHabit, kDate, body.dump()};
}

// Saves a draft for `key` with `edit` applied; the entry's JSON, or null when refused.
json saved(EntryContext context, const std::string& key, const std::function<void(AnswerDraft&)>& edit) {
  auto draft = build_checkin_entry(std::move(context), key);
  // A string rather than null, so that a missing draft can't pass for a refused answer: the table
  // test checks is_string() before it looks at acceptance.
  if (!draft) return json("no draft");
  edit(*draft);
  // The false asks for a save; the test of a logged day passes true here to delete.
  auto request = build_checkin_request(draft, kDate, false, "gen");
  if (!request) return json();
  return json::parse(request->payload_json)["entry"];
}

TEST(CheckinRules, AnswersAreCheckedAgainstTheDaysPolicy) {
  const std::string note4000(4000, 'x');
  std::string note4000_multibyte;
  // Each letter takes two bytes, so this note has 4000 characters in 8000 bytes. Its row passes
  // only while the limit counts characters and not bytes.
  for (int i = 0; i < 4000; ++i) note4000_multibyte += "\xC3\xA9";
  struct Case {
    const char* name;
    EntryContext context;
    const char* key;
    std::function<void(AnswerDraft&)> edit;
    bool accepted;
    std::string value;  // the saved value when accepted
  };
  const auto value = [](const char* v) { return [v](AnswerDraft& d) { d.value_text = v; }; };
  // The yes supplies a complete answer, so the note alone decides whether the row is accepted. The
  // note is captured by copy because the edit runs long after this parameter is gone.
  const auto yes_with_note = [](std::string note) {
    return [note](AnswerDraft& d) {
      d.entry.boolean = true;
      d.entry.note = note;
    };
  };
  EntryContext quota = context_of("boolean");
  quota.policy.schedule.mode = "quota";
  // Rating steps count from the minimum: 1 to 5 by 2 allows 1, 3 and 5, so 2 and 4 are refused
  // although they lie in range. The saved value is normalised text: " 0.5 " is stored as "0.5",
  // and 1.5 seconds as "1500" milliseconds. The NUL note needs its explicit length of 3, since a
  // plain literal would end at the NUL and become "a".
  const Case cases[] = {
      {"note of 4000", context_of("boolean"), "day", yes_with_note(note4000), true, ""},
      {"note of 4000 two-byte letters", context_of("boolean"), "day", yes_with_note(note4000_multibyte), true, ""},
      {"note of 4001", context_of("boolean"), "day", yes_with_note(note4000 + "x"), false, ""},
      {"note with NUL", context_of("boolean"), "day", yes_with_note(std::string("a\0b", 3)), false, ""},
      {"nothing chosen", context_of("boolean"), "day", [](AnswerDraft&) {}, false, ""},
      {"only a note", context_of("boolean"), "day", [](AnswerDraft& d) { d.entry.note = "tired"; }, true, ""},
      {"only a blank note", context_of("boolean"), "day", [](AnswerDraft& d) { d.entry.note = "  "; }, false, ""},
      {"quantity 10", context_of("quantity", "0", "10"), "new", value("10"), true, "10"},
      {"quantity 0.5", context_of("quantity", "0", "10"), "new", value(" 0.5 "), true, "0.5"},
      {"quantity 10.5", context_of("quantity", "0", "10"), "new", value("10.5"), false, ""},
      {"quantity -1", context_of("quantity", "0", "10"), "new", value("-1"), false, ""},
      {"quantity of spaces", context_of("quantity", "0", "10"), "new", value("   "), false, ""},
      {"rating 1", context_of("rating", "1", "5", "2"), "day", value("1"), true, "1"},
      {"rating 3", context_of("rating", "1", "5", "2"), "day", value("3"), true, "3"},
      {"rating 5", context_of("rating", "1", "5", "2"), "day", value("5"), true, "5"},
      {"rating 2", context_of("rating", "1", "5", "2"), "day", value("2"), false, ""},
      {"rating 4", context_of("rating", "1", "5", "2"), "day", value("4"), false, ""},
      {"rating with step 0", context_of("rating", "1", "5", "0"), "day", value("1"), false, ""},
      {"rating without minimum", context_of("rating", "", "5", "1"), "day", value("1"), false, ""},
      {"duration 1.5", context_of("duration"), "new", value("1.5"), true, "1500"},
      {"duration 1.2345", context_of("duration"), "new", value("1.2345"), false, ""},
      {"skipped on a quota day", quota, "day", [](AnswerDraft& d) { d.entry.status = "skipped"; }, false, ""},
      {"goal not met on a quota day", quota, "day", [](AnswerDraft& d) { d.entry.status = "failed"; }, true, ""},
      {"unknown status", context_of("boolean"), "day", [](AnswerDraft& d) { d.entry.status = "done"; }, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const json entry = saved(c.context, c.key, c.edit);
    // ASSERT leaves the whole test, so a row without a draft also stops the rows after it.
    ASSERT_FALSE(entry.is_string()) << "no draft";
    EXPECT_EQ(entry.is_object(), c.accepted);
    // A wrongly refused row yields null, and indexing a const null by key is an error in
    // nlohmann::json, so the value is read only from an object.
    if (c.accepted && entry.is_object()) {
      EXPECT_EQ(entry["value"], c.value);
    }
  }
}

// The dialog's day is the 7th, inside a period that starts on the 5th. Both the entry's date and
// its uuid come from the 5th. "skipped" is accepted with the "period" key, while the table above
// refuses it for a "day" entry under the same quota mode.
TEST(CheckinRules, APeriodEntryTakesSkippedAndIsDatedWithThePeriodsStart) {
  EntryContext c = context_of("boolean");
  c.policy.schedule.mode = "quota";
  c.period = cw::QuotaPeriod{"2026-01-05", "2026-01-12", c.policy};
  c.date = "2026-01-07";
  auto draft = build_checkin_entry(c, "period");
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->entry.date, "2026-01-05");
  EXPECT_EQ(draft->entry.uuid, cw::derive_entry_uuid(kOwner, "period", kHabit, "2026-01-05"));
  draft->entry.status = "skipped";
  auto request = build_checkin_request(draft, "2026-01-07", false, "gen");
  ASSERT_TRUE(request);
  EXPECT_EQ(json::parse(request->payload_json)["entry"]["status"], "skipped");
  // The day compared is the context's date, not the entry's: the 7th was accepted above although
  // the entry is dated the 5th, and only the 8th is refused.
  EXPECT_FALSE(build_checkin_request(draft, "2026-01-08", false, "gen")) << "another day's dialog";
}

TEST(CheckinRules, DefaultKeyFollowsTheLatestObservationAndThePolicy) {
  struct Case {
    const char* name;
    EntryContext context;
    std::string key;
  };
  // The times are 1000, 2000, 2000 and 9000. The 9000 record is deleted and drops out, which
  // leaves a tie at 2000 between the b and a uuids, and the smaller one, a, wins.
  EntryContext quantity = context_of("quantity");
  quantity.records.emplace("c0000000-0000-4000-8000-000000000001",
                           observation("c0000000-0000-4000-8000-000000000001", 1000));
  quantity.records.emplace("b0000000-0000-4000-8000-000000000001",
                           observation("b0000000-0000-4000-8000-000000000001", 2000));
  quantity.records.emplace("a0000000-0000-4000-8000-000000000001",
                           observation("a0000000-0000-4000-8000-000000000001", 2000));
  quantity.records.emplace("d0000000-0000-4000-8000-000000000001",
                           observation("d0000000-0000-4000-8000-000000000001", 9000, true));
  EntryContext paused = context_of("boolean");
  paused.policy.state = "paused";
  EntryContext paused_logged = paused;
  // The id comes from day_entry_uuid, so the record stands where this context's day entry is
  // expected. Its body still says "observation" and is rewritten to "day" below, before it is
  // stored.
  cw::Record day = observation(day_entry_uuid(paused), 0);
  {
    json body = json::parse(day.body);
    body["kind"] = "day";
    day.body = body.dump();
  }
  paused_logged.records.emplace(day.uuid, day);
  const Case cases[] = {
      {"latest, smaller uuid on a tie, deleted ignored", quantity, "a0000000-0000-4000-8000-000000000001"},
      {"quantity without observations", context_of("quantity"), "new"},
      {"yes/no", context_of("boolean"), "day"},
      {"paused, nothing logged", paused, ""},
      {"paused with a logged day", paused_logged, "day"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(default_answer_key(c.context), c.key);
  }
  EXPECT_FALSE(build_checkin_entry(paused, "day")) << "no new entry under a paused policy";
  auto logged = build_checkin_entry(paused_logged, "day");
  ASSERT_TRUE(logged);
  EXPECT_TRUE(build_checkin_request(logged, kDate, true, "gen")) << "a logged day can be deleted";
  // "new" is the key of a further observation, as in the quantity and duration rows; a checklist
  // gives no draft for it.
  EXPECT_FALSE(build_checkin_entry(context_of("checklist"), "new"));
}

TEST(CheckinRules, DurationsConvertBetweenSecondsAndMilliseconds) {
  // A millisecond is the finest step: 0.25 becomes 250, but 1.2345 would be 1234.5 and is refused
  // rather than rounded.
  const std::pair<const char*, std::optional<std::string>> typed[] = {
      {"90", "90000"}, {"1.5", "1500"}, {"0.25", "250"}, {"1.2345", std::nullopt}, {"-5", std::nullopt}, {"", std::nullopt}};
  for (const auto& [text, ms] : typed) EXPECT_EQ(parse_duration_seconds(text), ms) << text;
  // The way back drops trailing zeros and keeps inner ones: 90500 gives 90.5 and 90050 gives
  // 90.05. Stored text must be whole milliseconds, so "1.5" is refused here though it is valid as
  // typed seconds.
  const std::pair<const char*, std::optional<std::string>> stored[] = {
      {"90000", "90"}, {"90500", "90.5"}, {"90050", "90.05"}, {"1500", "1.5"}, {"-1000", std::nullopt}, {"1.5", std::nullopt}};
  for (const auto& [value, seconds] : stored) EXPECT_EQ(format_duration_seconds(value), seconds) << value;
}

// A recorded duration reads with the count's own plural form; a fraction
// takes the form ICU gives fractions.
TEST(CheckinRules, RecordedSecondsTakeTheirCountsForm) {
  using L = languages::Language;
  // The form follows the count in seconds, not the stored milliseconds: 22000 is 22, which takes
  // "sekundy" in Polish, while 900 takes "sekund". Russian 21 takes the same form as 1. Fractions
  // keep a decimal point, in German too.
  const std::tuple<L, const char*, const char*> cases[] = {
      {L::pl, "900000", "900 sekund"},  {L::ru, "900000", "900 секунд"}, {L::pl, "22000", "22 sekundy"},
      {L::ru, "21000", "21 секунда"},   {L::en, "1000", "1 second"},     {L::pl, "1500", "1.5 sekundy"},
      {L::de, "90500", "90.5 Sekunden"}, {L::uk, "5000", "5 секунд"},
  };
  for (const auto& [language, value, shown] : cases) EXPECT_EQ(seconds_text(language, value), shown) << value;
}

TEST(CheckinRules, LongDates) {
  EXPECT_EQ(format_checkin_date("2026-01-05", languages::Language::en), "Mon, 5 Jan 2026");
  // There is no month 13, so the text comes back unchanged instead of failing.
  EXPECT_EQ(format_checkin_date("2026-13-01", languages::Language::en), "2026-13-01");
  // The German day keeps its point and the weekday its comma.
  EXPECT_EQ(format_checkin_date("2027-03-28", languages::Language::de), "So., 28. M\u00e4rz 2027");
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing_checkin
