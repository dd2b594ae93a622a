#pragma once
// Which item positions a virtual list keeps mounted for a visible range: the
// visible items plus an overscan that leans in the direction of motion, kept
// unchanged while the mounted rows still cover the visible ones with a margin,
// so small scrolls build no rows.

#include <cstdint>
#include <optional>

namespace qim::vantrel_widgets::vantrel_list_view {

/// Item positions, both inclusive.
struct ItemRange {
  std::uint64_t first = 0, last = 0;
  bool operator==(const ItemRange&) const = default;
  auto operator<=>(const ItemRange&) const = default;
};

struct MountedRangeInput {
  std::optional<ItemRange> visible;      // published, already in filtered positions
  std::optional<ItemRange> last_synced;  // visible range at the previous synchronisation
  std::optional<ItemRange> mounted;
  std::uint64_t filtered_count = 0;
  std::uint64_t initial_rows = 12;
  std::uint64_t overscan = 4;
};

/// The range to mount; none when there are no items.
std::optional<ItemRange> list_mounted_range(const MountedRangeInput& in);

}  // namespace qim::vantrel_widgets::vantrel_list_view
