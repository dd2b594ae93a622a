/*
 * Puts a check-in request together from the inside out: the day entry is turned into JSON text,
 * set into the payload as an object, and the payload becomes a mutation request. The seeded habit,
 * the entry and the payload all name the same habit constant, so a test that seeds first gets a
 * request for a habit the fake service knows.
 */
#pragma once
// Check-ins as the check-in dialog writes them, and the habit they answer
// seeded into the loopback wellbeing service.

#include <string>

#include "core/wellbeing/entry_id.h"
#include "core/wellbeing/request.h"
#include "testing/fake_calendar/fake_wellbeing.h"

namespace qim_app_shared::core::wellbeing::testing {

// Inline, so that the test sources including this header share one string.
inline const std::string kCheckinHabit = "22222222-2222-4222-8222-222222222222";

inline void seed_checkin_habit(tavik::testing::FakeWellbeing& fake) {
  fake.edit([](tavik::testing::FakeWellbeingModel& m) {
    m.put_habit(kCheckinHabit, 1, "2024-01-01", R"({"uuid":")" + kCheckinHabit + R"(","title":"Read"})");
  });
}

/// The day entry of `owner` for `date`, answered "yes".
inline std::string day_entry_json(const std::string& owner, const std::string& date) {
  JsonMap e;
  // The id is derived from the same kind, habit and date that the entry states below. Changing one
  // of them there means changing it here too.
  json_map_insert_str(e, "uuid", derive_entry_uuid(owner, "day", kCheckinHabit, date));
  json_map_insert_str(e, "habit_uuid", kCheckinHabit);
  json_map_insert_str(e, "kind", "day");
  json_map_insert_str(e, "date", date);
  json_map_insert_str(e, "value", "1");
  json_map_insert_bool(e, "boolean", true);
  // Map values are JSON text, so the empty list is assigned as it stands; the string helper would
  // make it a quoted string.
  e["checked"] = "[]";
  json_map_insert_str(e, "status", "done");
  json_map_insert_bool(e, "reporting_complete", true);
  json_map_insert_str(e, "note", "");
  json_map_insert_i64(e, "occurred_at_ms", 0);
  json_map_insert_str(e, "session_uuid", "");
  json_map_insert_str(e, "source", "manual");
  json_map_insert_i64(e, "version", 0);
  json_map_insert_i64(e, "created_at_ms", 0);
  json_map_insert_i64(e, "updated_at_ms", 0);
  json_map_insert_bool(e, "deleted", false);
  return json_map_text(e);
}

/// A "HAPI_PutWellbeingHabitLog" of that day entry, expecting `expected_version`.
inline WellbeingRequest check_in_request(const std::string& owner, const std::string& generation,
                                         const std::string& date, std::int64_t expected_version = 0) {
  JsonMap payload;
  json_map_insert_str(payload, "action", "put");
  // Assigned directly so that the entry is nested as an object.
  payload["entry"] = day_entry_json(owner, date);
  json_map_insert_str(payload, "expected_habit_revision", "");
  json_map_insert_i64(payload, "expected_habit_version", 1);
  json_map_insert_str(payload, "expected_revision", "");
  // Only the payload takes the expected version; the entry's own "version" stays 0 whatever the
  // caller passes.
  json_map_insert_i64(payload, "expected_version", expected_version);
  json_map_insert_str(payload, "habit_uuid", kCheckinHabit);
  return *new_wellbeing_mutation("HAPI_PutWellbeingHabitLog", generation, payload);
}

}  // namespace qim_app_shared::core::wellbeing::testing
