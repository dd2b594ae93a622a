#pragma once
// The pinned list of zone names behind the 16-bit zone ids.

#include <array>
#include <cstddef>
#include <string_view>

namespace qim_app_shared::core::horlane::zone_ids {

inline constexpr std::size_t kPinnedZoneCount = 597;

/// Zone and link names, sorted byte-wise; an id is a position in this list.
extern const std::array<std::string_view, kPinnedZoneCount> kPinnedZones;

}  // namespace qim_app_shared::core::horlane::zone_ids
