#pragma once
// 16-bit ids of time-zone names, as event rows and the event editor keep them.
// The first 597 ids are pinned (zone_table.cpp); a name the system's zone
// database knows beyond them gets an id from 597 on, in byte order of the
// extra names, for the life of the process.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qim_app_shared::core::horlane::zone_ids {

using ZoneId = std::uint16_t;

/// "No zone".
inline constexpr ZoneId kNoZone = 0xFFFF;
/// The id of "UTC", the fallback zone.
inline constexpr ZoneId kUtcZone = 592;

/// The id of an exact (case-sensitive) zone name; nothing for an unknown one.
std::optional<ZoneId> zone_id(std::string_view name);
/// The name of an id; nothing for kNoZone or an unknown id.
std::optional<std::string> zone_name(ZoneId id);
/// Every name in id order: the pinned table, then the system's extra names.
const std::vector<std::string>& all_zone_names();
/// The names of all_zone_names that the zone lookup (`find_zone`) finds, in
/// the same order: what a zone chooser offers. A pinned name this machine's
/// database lacks, or holds without a zone the lookup reads ("Factory"), is
/// left out.
const std::vector<std::string>& chooser_zone_names();
/// True for the entries a zoneinfo directory holds beside the IANA names
/// ("localtime", "posixrules"): this machine's own settings, which differ
/// from machine to machine and name no zone of their own.
bool is_machine_zone_setting(std::string_view name);

}  // namespace qim_app_shared::core::horlane::zone_ids
