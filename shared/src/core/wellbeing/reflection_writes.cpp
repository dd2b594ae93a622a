/*
 * Builds the payload of each write as a JsonMap and hands it to new_wellbeing_mutation, which adds
 * the operation uuid. The order of the inserts doesn't matter, as the map sorts by key.
 */
#include "core/wellbeing/reflection_writes.h"

#include "core/wellbeing/operation.h"

namespace qim_app_shared::core::wellbeing {

qim::Result<WellbeingRequest> reflection_write_request(const PutReflection& put, const std::string& generation) {
  JsonMap reflection;
  json_map_insert_str(reflection, "uuid", put.uuid);
  json_map_insert_str(reflection, "date", put.date);
  json_map_insert_str(reflection, "time_zone", put.time_zone);
  // Each item becomes finished object text, so json_array only has to join them; an empty list is
  // sent as [].
  reflection.emplace("items", json_array(put.items, [](const ReflectionItemWrite& item) {
                       JsonMap m;
                       json_map_insert_str(m, "text", item.text);
                       json_map_insert_str(m, "why", item.why);
                       return json_map_text(m);
                     }));
  json_map_insert_bool(reflection, "complete", put.complete);
  json_map_insert_i64(reflection, "version", put.version);
  JsonMap body;
  json_map_insert_i64(body, "expected_version", put.expected_version);
  json_map_insert_str(body, "expected_revision", put.expected_revision);
  // The nested object goes in as raw JSON text; json_map_insert_str would quote it into a string.
  // The expected version and revision stay beside it, while the new version travels inside.
  body.emplace("reflection", json_map_text(reflection));
  return new_wellbeing_mutation(WellbeingOperation::PutThreeGoodThings, generation, body);
}

qim::Result<WellbeingRequest> reflection_write_request(const DeleteReflection& remove, const std::string& generation) {
  JsonMap body;
  json_map_insert_str(body, "date", remove.date);
  json_map_insert_i64(body, "expected_version", remove.expected_version);
  json_map_insert_str(body, "expected_revision", remove.expected_revision);
  return new_wellbeing_mutation(WellbeingOperation::DeleteThreeGoodThings, generation, body);
}

}  // namespace qim_app_shared::core::wellbeing
