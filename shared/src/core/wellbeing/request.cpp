/*
 * Builds requests from ordered maps whose values are already JSON text. The insert helpers encode
 * one value each, json_map_text joins them into the payload, and the two constructors check the
 * operation name before filling a request.
 */
#include "core/wellbeing/request.h"

#include "core/kdSockets/json_writer.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::wellbeing {

void json_map_insert_i64(JsonMap& map, std::string key, std::int64_t value) {
  map.insert_or_assign(std::move(key), std::to_string(value));
}

void json_map_insert_str(JsonMap& map, std::string key, std::string_view value) {
  std::string text;
  kd_sockets::append_json_string(text, value);
  map.insert_or_assign(std::move(key), std::move(text));
}

void json_map_insert_bool(JsonMap& map, std::string key, bool value) {
  map.insert_or_assign(std::move(key), value ? "true" : "false");
}

std::string json_map_text(const JsonMap& map) {
  std::string out = "{";
  // Keys are escaped here but values are copied as they stand, so a value that isn't valid JSON
  // would break the whole payload.
  for (const auto& [key, value] : map) {
    // Only the opening brace is there before the first member, so a length above 1 means a comma
    // is due.
    if (out.size() > 1) out += ',';
    kd_sockets::append_json_string(out, key);
    out += ':';
    out += value;
  }
  out += '}';
  return out;
}

std::string json_integer_array(const std::vector<std::int64_t>& items) {
  return json_array(items, [](std::int64_t d) { return std::to_string(d); });
}

// The words match anywhere in the name and with exact case; the bare prefix is refused.
bool is_wellbeing_api(std::string_view api) {
  if (api.size() <= 5 || !api.starts_with("HAPI_")) return false;
  for (std::string_view word : {"Wellbeing", "ThreeGoodThings", "Affirmation"}) {
    if (api.find(word) != std::string_view::npos) return true;
  }
  return false;
}

qim::Result<WellbeingRequest> new_wellbeing_request(std::string api, std::string generation, const JsonMap& payload) {
  if (!is_wellbeing_api(api)) return qim::fail("not a wellbeing operation");
  WellbeingRequest r;
  r.api = std::move(api);
  r.generation = std::move(generation);
  r.payload_json = json_map_text(payload);
  return r;
}

qim::Result<WellbeingRequest> new_wellbeing_mutation(std::string api, std::string generation, const JsonMap& payload) {
  auto r = new_wellbeing_request(std::move(api), std::move(generation), payload);
  // A refused name passes through as the failure, without a uuid being drawn.
  if (r) r->operation_uuid = kd_sockets::uuid_v4();
  return r;
}

}  // namespace qim_app_shared::core::wellbeing
