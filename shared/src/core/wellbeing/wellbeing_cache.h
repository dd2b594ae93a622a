#pragma once
// The cached wellbeing view, which is also the wellbeing page's in-memory
// model: sync position, service clock, catalogue paging, the service's
// objects, progress cells and periods, and the windows they cover. Copies
// share the three large maps until one side changes them.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/kdSockets/json_reader.h"
#include "core/wellbeing/cell_map.h"
#include "core/wellbeing/record_map.h"
#include "core/wellbeing/shared_map.h"
#include "core/wellbeing/window_coverage.h"

namespace qim_app_shared::core::wellbeing {

struct WellbeingCache {
  WindowCoverage coverage;
  std::string generation;  // empty: nothing built yet, never stored
  std::string receipt;
  std::string sync_cursor;
  std::int64_t server_now_ms = 0;
  std::int64_t next_boundary_ms = 0;  // 0 when unknown
  std::string from_date;
  std::string to_date;
  std::string catalogue_cursor;
  bool catalogue_complete = false;
  std::vector<std::string> order;
  SharedMap<RecordMap> records;
  SharedMap<CellMap> cells;    // (habit, date)
  SharedMap<CellMap> periods;  // (habit, period start)
  std::set<std::string> deleted_habits;
  std::map<std::string, std::set<std::string>> policy_ids;
  std::optional<std::string> settings_uuid;
  bool operator==(const WellbeingCache&) const = default;
};

/// The empty model: no data, fresh maps.
WellbeingCache wellbeing_model_new();

/// The cache's JSON object, all seventeen members in byte order of their names.
std::string wellbeing_cache_to_json(const WellbeingCache& cache);
/// A cache object (coverage, next_boundary_ms and settings_uuid may be
/// absent) or an array of exactly its seventeen members in declared order.
qim::Result<WellbeingCache> decode_wellbeing_cache(kd_sockets::JsonReader& reader);

}  // namespace qim_app_shared::core::wellbeing
