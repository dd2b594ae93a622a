/*
 * Maps zone names to 16-bit ids and back over two sorted lists laid end to end: the pinned table,
 * then the names only this machine's database has. A lookup searches the pinned table first and
 * adds the pinned count to a position in the extras. The extras and the two full lists are built
 * on first use and then kept, so ids stay put while the process runs. Ids from 597 on depend on
 * the machine's database and should not be carried to another process.
 */
#include "core/horlane/zone_ids/zone_ids.h"

#include <algorithm>
#include <exception>

#include <date/tz.h>

#include "calendar_time/local_dates.h"
#include "core/horlane/zone_ids/zone_table.h"

namespace qim_app_shared::core::horlane::zone_ids {
namespace {

// Names of the system's database that the pinned table lacks, sorted; read
// once. A machine without a readable database simply has no extras.
std::vector<std::string> read_extra_names() {
  std::vector<std::string> extra;
  try {
    const auto& db = date::get_tzdb();
    auto add = [&](const std::string& name) {
      if (is_machine_zone_setting(name)) return;
      if (!std::binary_search(kPinnedZones.begin(), kPinnedZones.end(), std::string_view(name)))
        extra.push_back(name);
    };
    for (const auto& zone : db.zones) add(zone.name());
  } catch (const std::exception&) {
    // A failure midway drops the names read so far, so the extras are never a partial list.
    extra.clear();
  }
  // `zone_id` searches this list by halves and takes the position as the id, so it must be sorted
  // and free of duplicates.
  std::sort(extra.begin(), extra.end());
  extra.erase(std::unique(extra.begin(), extra.end()), extra.end());
  // Ids stop below kNoZone.
  const std::size_t room = kNoZone - kPinnedZoneCount;
  // Room is 65535 - 597 = 64938 names, so the last possible id is 597 + 64937 = 65534, one below
  // kNoZone.
  if (extra.size() > room) extra.resize(room);
  return extra;
}

const std::vector<std::string>& extra_names() {
  static const std::vector<std::string> names = read_extra_names();
  return names;
}

}  // namespace

bool is_machine_zone_setting(std::string_view name) { return name == "localtime" || name == "posixrules"; }

std::optional<ZoneId> zone_id(std::string_view name) {
  auto pinned = std::lower_bound(kPinnedZones.begin(), kPinnedZones.end(), name);
  if (pinned != kPinnedZones.end() && *pinned == name)
    return static_cast<ZoneId>(pinned - kPinnedZones.begin());
  const auto& extra = extra_names();
  auto found = std::lower_bound(extra.begin(), extra.end(), name,
                                [](const std::string& a, std::string_view b) { return a < b; });
  if (found != extra.end() && *found == name)
    return static_cast<ZoneId>(kPinnedZoneCount + (found - extra.begin()));
  return std::nullopt;
}

std::optional<std::string> zone_name(ZoneId id) {
  if (id < kPinnedZoneCount) return std::string(kPinnedZones[id]);
  if (id == kNoZone) return std::nullopt;
  const auto& extra = extra_names();
  // Can't wrap below zero, since smaller ids returned above. Id 597 is index 0 of the extras.
  const std::size_t index = id - kPinnedZoneCount;
  if (index < extra.size()) return extra[index];
  return std::nullopt;
}

const std::vector<std::string>& all_zone_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all(kPinnedZones.begin(), kPinnedZones.end());
    const auto& extra = extra_names();
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  }();
  return names;
}

const std::vector<std::string>& chooser_zone_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> found;
    for (const auto& name : all_zone_names()) {
      // Leaving names out breaks the link between position and id, so a place in this list must
      // not be used as a ZoneId.
      if (qim::calendar_time::find_zone(name)) found.push_back(name);
    }
    return found;
  }();
  return names;
}

}  // namespace qim_app_shared::core::horlane::zone_ids
