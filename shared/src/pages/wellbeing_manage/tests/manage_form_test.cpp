/*
 * Checks the form behind the habit dialog without any overlay or service. new_habit_manage_form
 * turns a loaded habit into editable texts, and habit_patch_request compares those texts with the
 * loaded values and gives either a request or nothing when a field is refused. Each test starts
 * from loaded_habit, edits the form and reads the resulting JSON, mostly through patch_of. The
 * delete request is built from the same form.
 */
#include "pages/wellbeing_manage/manage_form.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

namespace qim_app_shared::pages::wellbeing_manage {
namespace {

namespace cw = core::wellbeing;
using nlohmann::json;

// Noon UTC is 13:00 in Berlin, so the date is 2026-01-05 in both zones.
constexpr std::int64_t kNoonSeconds = 1'767'614'400;  // 2026-01-05 12:00 UTC

// Habit and policy differ in version (4 and 3) and in revision ('a' and 'e'), so a request that
// mixes the two up fails the comparisons.
cw::LoadedHabit loaded_habit() {
  cw::LoadedHabit l;
  l.habit.uuid = "00000000-0000-4000-8000-0000000000a1";
  l.habit.title = "Walk";
  l.habit.question = "Did you walk?";
  l.habit.description = "kept as it is";
  l.habit.time_of_day = "morning";
  l.habit.tags = {"outside", "health"};
  l.habit.start_date = "2025-12-01";
  l.revision = std::string(64, 'a');
  l.version = 4;
  cw::LoadedPolicy p;
  p.policy.uuid = "00000000-0000-4000-8000-0000000000b1";
  p.policy.habit_uuid = l.habit.uuid;
  // Before the server's today, so this policy is in force but does not start today. A status
  // change then adds a policy instead of replacing this one.
  p.policy.effective_from = "2025-12-01";
  p.policy.time_zone = "Europe/Berlin";
  p.policy.state = "active";
  p.policy.answer.kind = "boolean";
  p.policy.schedule.mode = "fixed";
  p.policy.end.kind = "none";
  p.policy.version = 3;
  p.revision = std::string(64, 'e');
  p.version = 3;
  l.policies.push_back(p);
  // The form's today comes from this server time, which keeps the expected dates fixed whatever
  // day the tests run.
  l.server_time = {kNoonSeconds, 0};
  return l;
}

// Null JSON stands for a refused form. An accepted form gives an object, even when nothing was
// changed.
json patch_of(const HabitManageForm& form) {
  auto request = habit_patch_request(form, "gen");
  if (!request) return json();
  EXPECT_EQ(request->api, "HAPI_PatchWellbeingHabit");
  return json::parse(request->payload_json);
}

// nlohmann::json keeps object keys sorted, so the expected lists are in alphabetical order and not
// in the order of writing.
std::vector<std::string> keys_of(const json& j) {
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  return keys;
}

TEST(HabitManageForm, StartsFromTheLoadedHabitOnToday) {
  const HabitManageForm form = new_habit_manage_form(loaded_habit());
  // One tag per line, in the loaded order.
  EXPECT_EQ(form.tags_text, "outside\nhealth");
  EXPECT_EQ(form.effective_date, "2026-01-05");
  // Empty means that no new status was picked, not that the habit has none.
  EXPECT_EQ(form.status_choice, "");
  EXPECT_EQ(form.new_policy_uuid.size(), 36u);
}

TEST(HabitManageForm, AnUnchangedSaveSendsOnlyTheVersions) {
  const json patch = patch_of(new_habit_manage_form(loaded_habit()));
  EXPECT_EQ(keys_of(patch), (std::vector<std::string>{"expected_revision", "expected_version", "habit_uuid",
                                                      "policy_expected_revision", "policy_expected_version"}));
  EXPECT_EQ(patch["expected_version"], 4);
  // The loaded policy has version 3, but 0 is sent because this save writes no policy.
  EXPECT_EQ(patch["policy_expected_version"], 0);
}

TEST(HabitManageForm, FieldsAreCheckedAndOnlyChangesSent) {
  using Edit = std::function<void(HabitManageForm&)>;
  struct Case {
    const char* name;
    Edit edit;
    // json() expects a refusal, while json::object() expects an accepted form that sends no
    // change, as in "same status".
    json expected;  // the members beyond the always-sent ones; null when refused
  };
  const std::string multibyte240 = [] {
    std::string s;
    // One letter of two bytes, so the text has 240 letters in 480 bytes. It passes only if the
    // title's limit counts letters and not bytes.
    for (int i = 0; i < 240; ++i) s += "\xC3\xA9";
    return s;
  }();
  // Limits are tried on both sides where they matter: 240 and 241 letters for the title, 500 and
  // 501 for the question. An empty question is a valid change, whereas a title that trims to
  // nothing is refused. Colours need '#' and six hex digits, and keep their case.
  const Case cases[] = {
      {"trimmed title", [](HabitManageForm& f) { f.title_text = "  Run  "; }, json{{"title", "Run"}}},
      {"title of spaces", [](HabitManageForm& f) { f.title_text = "   "; }, json()},
      {"240 two-byte letters", [&](HabitManageForm& f) { f.title_text = multibyte240; }, json{{"title", multibyte240}}},
      {"241 letters", [](HabitManageForm& f) { f.title_text = std::string(241, 'x'); }, json()},
      {"question of 500", [](HabitManageForm& f) { f.question_text = std::string(500, 'q'); },
       json{{"question", std::string(500, 'q')}}},
      {"question of 501", [](HabitManageForm& f) { f.question_text = std::string(501, 'q'); }, json()},
      {"empty question", [](HabitManageForm& f) { f.question_text = ""; }, json{{"question", ""}}},
      {"upper-case colour", [](HabitManageForm& f) { f.colour_text = "#ABCDEF"; }, json{{"colour", "#ABCDEF"}}},
      {"colour without #", [](HabitManageForm& f) { f.colour2_text = "abcdef"; }, json()},
      {"colour of five digits", [](HabitManageForm& f) { f.colour3_text = "#abcde"; }, json()},
      {"colour beyond F", [](HabitManageForm& f) { f.colour_text = "#abcdeg"; }, json()},
      {"tags with blank lines", [](HabitManageForm& f) { f.tags_text = "a\n\n b \nc"; },
       json{{"tags", {"a", "b", "c"}}}},
      {"31 tags",
       [](HabitManageForm& f) {
         // Clearing drops the two loaded tags, so the count is exactly t0 to t30. The last line
         // break adds no tag, as blank lines are skipped.
         f.tags_text.clear();
         for (int i = 0; i < 31; ++i) f.tags_text += "t" + std::to_string(i) + "\n";
       },
       json()},
      {"tag of 81", [](HabitManageForm& f) { f.tags_text = std::string(81, 't'); }, json()},
      {"same status", [](HabitManageForm& f) { f.status_choice = "active"; }, json::object()},
      {"unknown status", [](HabitManageForm& f) { f.status_choice = "done"; }, json()},
      {"date before today",
       [](HabitManageForm& f) {
         // A status is picked too, so that the date takes part in the save; it lies one day before
         // the server's today.
         f.status_choice = "paused";
         f.effective_date = "2026-01-04";
       },
       json()},
      {"date without zeros",
       [](HabitManageForm& f) {
         // Read loosely this would be today, so the refusal is about the missing zero in the
         // month.
         f.status_choice = "paused";
         f.effective_date = "2026-1-05";
       },
       json()},
  };
  const HabitManageForm loaded = new_habit_manage_form(loaded_habit());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case edits its own copy, so no edit reaches the next case.
    HabitManageForm form = loaded;
    c.edit(form);
    json patch = patch_of(form);
    if (c.expected.is_null()) {
      EXPECT_TRUE(patch.is_null());
      continue;
    }
    ASSERT_TRUE(patch.is_object());
    for (const char* always : {"expected_revision", "expected_version", "habit_uuid", "policy_expected_revision",
                               "policy_expected_version"}) {
      // What remains are the changed members alone. The assertion above matters here, since
      // erasing a key from null JSON throws.
      patch.erase(always);
    }
    EXPECT_EQ(patch, c.expected);
  }
}

TEST(HabitManageForm, AStatusChangeAddsOrReplacesThePolicyInForce) {
  HabitManageForm form = new_habit_manage_form(loaded_habit());
  form.status_choice = "paused";
  json patch = patch_of(form);
  ASSERT_TRUE(patch.is_object());
  // The loaded policy began on 2025-12-01, so the change becomes a new policy from today under the
  // uuid the form made for it. Version 0 and an empty revision say that no stored policy is being
  // replaced.
  EXPECT_EQ(patch["policy"]["uuid"], form.new_policy_uuid);
  EXPECT_EQ(patch["policy"]["effective_from"], "2026-01-05");
  EXPECT_EQ(patch["policy"]["state"], "paused");
  EXPECT_EQ(patch["policy"]["version"], 0);
  EXPECT_EQ(patch["policy_expected_version"], 0);
  EXPECT_EQ(patch["policy_expected_revision"], "");

  cw::LoadedHabit starting_today = loaded_habit();
  // Now the policy in force starts on the effective date itself. The change reuses its uuid, and
  // the request has to name the loaded version 3 and its revision.
  starting_today.policies[0].policy.effective_from = "2026-01-05";
  form = new_habit_manage_form(starting_today);
  form.status_choice = "archived";
  patch = patch_of(form);
  ASSERT_TRUE(patch.is_object());
  EXPECT_EQ(patch["policy"]["uuid"], "00000000-0000-4000-8000-0000000000b1");
  EXPECT_EQ(patch["policy_expected_version"], 3);
  EXPECT_EQ(patch["policy_expected_revision"], std::string(64, 'e'));
}

TEST(HabitManageForm, DeletingSendsTheLoadedVersions) {
  auto request = habit_delete_request(new_habit_manage_form(loaded_habit()), "gen");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->api, "HAPI_DeleteWellbeingHabit");
  // The whole object is compared, so any further member, such as one about the policy, would fail
  // the test.
  EXPECT_EQ(json::parse(request->payload_json),
            (json{{"habit_uuid", "00000000-0000-4000-8000-0000000000a1"},
                  {"expected_version", 4},
                  {"expected_revision", std::string(64, 'a')}}));
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing_manage
