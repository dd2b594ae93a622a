/*
 * Checks the request that creates a habit by reading its JSON back. Drafts go through
 * build_habit_draft, the resulting pair is written into a request, and keys_at walks the whole
 * payload, testing the key order of every object on the way and returning the keys found at one
 * path. The tests then compare those keys with the expected members.
 */
#include "core/wellbeing/habit_writes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/kdSockets/json_reader.h"
#include "core/kdSockets/uuid.h"
#include "pages/wellbeing/habit_draft/habit_draft.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

using core::kd_sockets::JsonReader;

// Walks one value; every object's keys must ascend strictly in byte order.
// Collects the keys of the object at `path` (a dotted member path).
void walk(JsonReader& r, const std::string& here, const std::string& path, std::vector<std::string>& keys) {
  // Recurses depth first with one shared reader, so each call must consume exactly one value.
  // Results go through a parameter because ASSERT macros need a function returning void; a failed
  // one ends only the current call.
  auto kind = r.peek();
  ASSERT_TRUE(kind);
  if (*kind == JsonReader::Kind::Object) {
    ASSERT_TRUE(r.begin_object());
    std::string previous;
    bool first = true;
    for (;;) {
      auto key = r.next_key();
      ASSERT_TRUE(key);
      // The outer result tells whether reading worked; an empty inner one marks the end of the
      // object.
      if (!*key) break;
      if (!first) { EXPECT_LT(previous, **key) << "at " << here; }
      first = false;
      previous = **key;
      if (here == path) keys.push_back(**key);
      walk(r, here.empty() ? **key : here + "." + **key, path, keys);
    }
  } else if (*kind == JsonReader::Kind::Array) {
    ASSERT_TRUE(r.begin_array());
    for (;;) {
      auto more = r.next_element();
      ASSERT_TRUE(more);
      if (!*more) break;
      // Elements get "[]" added to their path, so a plain member path doesn't pick up keys from
      // objects inside an array.
      walk(r, here + "[]", path, keys);
    }
  } else {
    ASSERT_TRUE(r.skip_value());
  }
}

std::vector<std::string> keys_at(const std::string& json, const std::string& path) {
  JsonReader r(json);
  std::vector<std::string> keys;
  walk(r, "", path, keys);
  // Nothing may follow the one value.
  EXPECT_TRUE(r.expect_end());
  return keys;
}

TEST(CreateHabitRequest, WritesEveryObjectInKeyOrder) {
  HabitDraft d = new_habit_draft("2026-03-05", "Europe/Berlin");
  d.habit.title = "Exercise";
  // Deliberately unsorted: the order rule applies to object keys, not to list elements. The quota
  // below makes day_goal appear, and the reminder and ordinal weekday put content in otherwise
  // empty lists.
  d.habit.categories = {"b", "a"};
  d.frequency = "weekly_quota";
  d.weekly_quota = "3";
  d.policy.reminders.push_back({"r", "08:00", {3, 1}, true});
  d.policy.schedule.ordinal_weekdays.push_back({2, 4});
  auto built = build_habit_draft(d);
  ASSERT_TRUE(built);
  auto request = core::wellbeing::habit_create_request("gen-1", built->first, built->second);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->api, "HAPI_CreateWellbeingHabit");
  EXPECT_EQ(request->generation, "gen-1");
  EXPECT_TRUE(core::kd_sockets::is_canonical_uuid(request->operation_uuid));

  EXPECT_EQ(keys_at(request->payload_json, ""), (std::vector<std::string>{"habit", "policy"}));
  EXPECT_EQ(keys_at(request->payload_json, "habit"),
            (std::vector<std::string>{"categories", "colour", "colour2", "colour3", "created_at_ms", "deleted",
                                      "description", "icon", "order", "question", "start_date", "tags",
                                      "time_of_day", "title", "updated_at_ms", "uuid", "version"}));
  EXPECT_EQ(keys_at(request->payload_json, "policy"),
            (std::vector<std::string>{"answer", "checklist", "day_goal", "effective_from", "end", "goal",
                                      "habit_uuid", "reminders", "schedule", "state", "time_zone", "uuid",
                                      "version"}));
}

// Two requests from the same records must differ in operation uuid alone, with identical payloads.
// A daily habit has no day goal, so that key must be missing, not written as empty.
TEST(CreateHabitRequest, OmitsAbsentMembersAndRenewsTheOperation) {
  HabitDraft d = new_habit_draft("2026-03-05", "UTC");
  d.habit.title = "Sleep";
  auto built = build_habit_draft(d);
  ASSERT_TRUE(built);
  auto a = core::wellbeing::habit_create_request("g", built->first, built->second);
  auto b = core::wellbeing::habit_create_request("g", built->first, built->second);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->operation_uuid, b->operation_uuid);
  EXPECT_EQ(a->payload_json, b->payload_json);
  auto keys = keys_at(a->payload_json, "policy");
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "day_goal"), 0);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "interrupted_on_start"), 0);

  // The same policy with the flag set shows that the key is left out because of its value.
  built->second.interrupted_on_start = true;
  // The policy is written on its own here, so its keys are at the root path "".
  keys = keys_at(write_policy_json(built->second), "");
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "interrupted_on_start"), 1);
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
