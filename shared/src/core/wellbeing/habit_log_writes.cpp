/*
 * Turns a typed put or delete of a habit's log entry into a wellbeing mutation request. Both
 * overloads start from one shared base payload that names the habit, the versions and revisions
 * the writer expects, and the action. The put then adds the whole entry as a nested object, the
 * delete only the entry's uuid, and new_wellbeing_mutation makes the request, whose result is
 * returned unchanged.
 */
#include "core/wellbeing/habit_log_writes.h"

#include "core/kdSockets/json_writer.h"
#include "core/wellbeing/operation.h"

namespace qim_app_shared::core::wellbeing {
namespace {

JsonMap base_payload(const HabitLogBase& b, const char* action) {
  JsonMap payload;
  json_map_insert_i64(payload, "expected_version", b.expected_version);
  json_map_insert_str(payload, "expected_revision", b.expected_revision);
  json_map_insert_str(payload, "habit_uuid", b.habit_uuid);
  json_map_insert_i64(payload, "expected_habit_version", b.expected_habit_version);
  json_map_insert_str(payload, "expected_habit_revision", b.expected_habit_revision);
  json_map_insert_str(payload, "action", action);
  return payload;
}

std::string entry_json(const Entry& e) {
  JsonMap m;
  // An unset boolean leaves the key out, which keeps it distinct from a stored false; the members
  // below are written even when empty or zero.
  if (e.boolean) json_map_insert_bool(m, "boolean", *e.boolean);
  // The map holds ready JSON text for each key, so the strings have to be quoted and escaped here
  // before they are joined into an array.
  m.emplace("checked", json_array(e.checked, [](const std::string& s) {
              std::string out;
              kd_sockets::append_json_string(out, s);
              return out;
            }));
  json_map_insert_i64(m, "created_at_ms", e.created_at_ms);
  json_map_insert_str(m, "date", e.date);
  json_map_insert_bool(m, "deleted", e.deleted);
  json_map_insert_str(m, "habit_uuid", e.habit_uuid);
  json_map_insert_str(m, "kind", e.kind);
  json_map_insert_str(m, "note", e.note);
  json_map_insert_i64(m, "occurred_at_ms", e.occurred_at_ms);
  json_map_insert_bool(m, "reporting_complete", e.reporting_complete);
  json_map_insert_str(m, "session_uuid", e.session_uuid);
  json_map_insert_str(m, "source", e.source);
  json_map_insert_str(m, "status", e.status);
  json_map_insert_i64(m, "updated_at_ms", e.updated_at_ms);
  json_map_insert_str(m, "uuid", e.uuid);
  json_map_insert_str(m, "value", e.value);
  json_map_insert_i64(m, "version", e.version);
  return json_map_text(m);
}

}  // namespace

qim::Result<WellbeingRequest> habit_log_request(const HabitLogPut& put, const std::string& generation) {
  JsonMap payload = base_payload(put.base, "put");
  // The entry is already JSON text and goes in as an object; json_map_insert_str would turn it
  // into one quoted string.
  payload.insert_or_assign("entry", entry_json(put.entry));
  return new_wellbeing_mutation(WellbeingOperation::PutHabitLog, generation, payload);
}

qim::Result<WellbeingRequest> habit_log_request(const HabitLogDelete& remove, const std::string& generation) {
  JsonMap payload = base_payload(remove.base, "delete");
  json_map_insert_str(payload, "entry_uuid", remove.entry_uuid);
  return new_wellbeing_mutation(WellbeingOperation::DeleteHabitLog, generation, payload);
}

}  // namespace qim_app_shared::core::wellbeing
