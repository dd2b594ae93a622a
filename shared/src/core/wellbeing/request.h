#pragma once
// One wellbeing call as the gate sends it and the outbox keeps it, and the
// ordered payload maps its arguments are built from.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"

namespace qim_app_shared::core::wellbeing {

struct WellbeingRequest {
  std::string api;
  std::string generation;
  std::string operation_uuid;  // empty for reads
  std::string write_receipt;
  std::string payload_json;  // compact object, keys in byte order
  std::vector<std::pair<std::string, std::string>> batch;  // (item uuid, item payload JSON)
  bool operator==(const WellbeingRequest&) const = default;
};

/// A payload under construction: key to the member's JSON text. Being
/// ordered by key, it always writes its members in byte order.
using JsonMap = std::map<std::string, std::string>;

void json_map_insert_i64(JsonMap& map, std::string key, std::int64_t value);
void json_map_insert_str(JsonMap& map, std::string key, std::string_view value);
void json_map_insert_bool(JsonMap& map, std::string key, bool value);
/// The compact object text of the map.
std::string json_map_text(const JsonMap& map);

/// The compact array of `items`, each written by `write`.
template <class T, class F>
std::string json_array(const std::vector<T>& items, F write) {
  std::string out = "[";
  for (const auto& item : items) {
    if (out.size() > 1) out += ',';
    out += write(item);
  }
  return out + "]";
}
/// The compact array of integers.
std::string json_integer_array(const std::vector<std::int64_t>& items);

/// True for a wellbeing operation name: longer than "HAPI_", starting with
/// it and naming "Wellbeing", "ThreeGoodThings" or "Affirmation".
bool is_wellbeing_api(std::string_view api);

/// A read; fails when `api` is no wellbeing operation.
qim::Result<WellbeingRequest> new_wellbeing_request(std::string api, std::string generation, const JsonMap& payload);
/// A write: a read with a fresh random operation uuid.
qim::Result<WellbeingRequest> new_wellbeing_mutation(std::string api, std::string generation, const JsonMap& payload);

}  // namespace qim_app_shared::core::wellbeing
