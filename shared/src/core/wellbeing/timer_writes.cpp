/*
 * Turns the three typed timer writes into requests. Each overload fills a JSON map with its
 * payload and passes it, with its operation and the generation, to new_wellbeing_mutation, whose
 * result is returned as it is. The field values are copied without being checked here.
 */
#include "core/wellbeing/timer_writes.h"

#include "core/wellbeing/operation.h"

namespace qim_app_shared::core::wellbeing {
namespace {

// Shared by change and finish, so both name the loaded timer and its expected state with the same
// keys.
JsonMap loaded_timer(const std::string& timer_uuid, std::int64_t version, const std::string& revision) {
  JsonMap m;
  json_map_insert_str(m, "timer_uuid", timer_uuid);
  json_map_insert_i64(m, "expected_version", version);
  json_map_insert_str(m, "expected_revision", revision);
  return m;
}

}  // namespace

// There is no loaded timer to compare against yet, so the expected version and revision are the
// habit's. target_ms is written for a stopwatch too, as 0.
qim::Result<WellbeingRequest> timer_write_request(const TimerStart& start, const std::string& generation) {
  JsonMap m;
  json_map_insert_str(m, "timer_uuid", start.timer_uuid);
  json_map_insert_str(m, "habit_uuid", start.habit_uuid);
  json_map_insert_i64(m, "expected_habit_version", start.expected_habit_version);
  json_map_insert_str(m, "expected_habit_revision", start.expected_habit_revision);
  json_map_insert_str(m, "mode", start.mode);
  json_map_insert_i64(m, "target_ms", start.target_ms);
  return new_wellbeing_mutation(WellbeingOperation::StartTimer, generation, m);
}

qim::Result<WellbeingRequest> timer_write_request(const TimerChange& change, const std::string& generation) {
  JsonMap m = loaded_timer(change.timer_uuid, change.expected_version, change.expected_revision);
  // Added to the shared members; a finish has no action and sends them alone.
  json_map_insert_str(m, "action", change.action);
  return new_wellbeing_mutation(WellbeingOperation::UpdateTimer, generation, m);
}

qim::Result<WellbeingRequest> timer_write_request(const TimerFinish& finish, const std::string& generation) {
  return new_wellbeing_mutation(WellbeingOperation::FinishTimer, generation,
                                loaded_timer(finish.timer_uuid, finish.expected_version, finish.expected_revision));
}

}  // namespace qim_app_shared::core::wellbeing
