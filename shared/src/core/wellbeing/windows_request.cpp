/*
 * Builds the payload of one habit window from the inside out: the habit list becomes JSON text,
 * then the window, then the outer map that goes into the request.
 */
#include "core/wellbeing/windows_request.h"

#include "core/kdSockets/json_writer.h"

namespace qim_app_shared::core::wellbeing {

qim::Result<WellbeingRequest> build_windows_request(const std::string& generation, const load::Windows& w) {
  JsonMap window;
  json_map_insert_str(window, "from_date", w.from_date);
  json_map_insert_str(window, "to_date", w.to_date);
  std::string habits;
  kd_sockets::append_json_string_list(habits, w.habit_uuids);
  // Already JSON text, so it goes in as it is, while the plain strings around it pass through
  // json_map_insert_str.
  window.emplace("habit_uuids", std::move(habits));
  json_map_insert_str(window, "category_uuid", w.category_uuid);
  json_map_insert_str(window, "known_token", w.known_token);
  json_map_insert_str(window, "cursor", w.cursor);
  JsonMap payload;
  payload.emplace("windows", "[" + json_map_text(window) + "]");
  return new_wellbeing_request("HAPI_LoadMyWellbeingWindows", generation, payload);
}

}  // namespace qim_app_shared::core::wellbeing
