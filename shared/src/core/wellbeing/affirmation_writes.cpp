/*
 * Turns the two typed affirmation forms into JSON payloads and wraps each as a request for the
 * given generation. The save goes out as a mutation and the preview as a plain request, and both
 * carry the whole configuration under "automation".
 */
#include "core/wellbeing/affirmation_writes.h"

#include "core/wellbeing/operation.h"

namespace qim_app_shared::core::wellbeing {

qim::Result<WellbeingRequest> affirmation_request(const AffirmationSave& save, const std::string& generation) {
  JsonMap payload;
  payload.emplace("automation", encode_affirmation_config(save.config));
  // Both expected values are passed on as held in the save; nothing is checked here.
  json_map_insert_str(payload, "expected_revision", save.expected_revision);
  json_map_insert_i64(payload, "expected_version", save.expected_version);
  return new_wellbeing_mutation(WellbeingOperation::SetAffirmationAutomation, generation, payload);
}

qim::Result<WellbeingRequest> affirmation_request(const AffirmationPreview& preview, const std::string& generation) {
  JsonMap payload;
  payload.emplace("automation", encode_affirmation_config(preview.config));
  json_map_insert_str(payload, "date", preview.date);
  json_map_insert_str(payload, "reminder_uuid", preview.reminder_uuid);
  return new_wellbeing_request(WellbeingOperation::PreviewAffirmation, generation, payload);
}

}  // namespace qim_app_shared::core::wellbeing
