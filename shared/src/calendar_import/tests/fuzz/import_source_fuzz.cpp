// The import source: the items of a Google events listing (an array), read
// into import records in a zone with daylight-saving changes.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "calendar_import/google_import_source.h"
#include "core/civil_time/zone_time.h"
#include "core/kdSockets/outside_json.h"

namespace ci = qim_app_shared::calendar_import;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Each item reaches the import as the outside-JSON reader built it.
  const auto items = qim_app_shared::core::kd_sockets::parse_outside_json(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (items.is_discarded() || !items.is_array()) return 0;
  static const ci::NamedZone zone{qim_app_shared::core::civil_time::find_zone("Europe/Berlin"), "Europe/Berlin"};
  (void)ci::read_google_import_source(std::vector<nlohmann::json>(items.begin(), items.end()), zone);
  for (const auto& item : items) {
    if (!item.is_object()) continue;
    for (const char* bound : {"start", "end"}) {
      const auto it = item.find(bound);
      if (it == item.end()) continue;
      (void)ci::read_google_event_time(*it, zone, false);
      (void)ci::read_google_event_time(*it, zone, true);
    }
  }
  return 0;
}
