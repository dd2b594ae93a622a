/*
 * Picks the positions to mount from the visible range, its direction of motion and the rows
 * already mounted, keeping no state between calls.
 */
#include "vantrel_widgets/vantrelListView/virtual_list/mounted_range.h"

#include <algorithm>

namespace qim::vantrel_widgets::vantrel_list_view {
namespace {

std::uint64_t minus(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

}  // namespace

std::optional<ItemRange> list_mounted_range(const MountedRangeInput& in) {
  const std::uint64_t n = in.filtered_count;
  if (n == 0) return std::nullopt;
  if (!in.visible) return ItemRange{0, std::min(n, std::max<std::uint64_t>(in.initial_rows, 1)) - 1};

  const std::uint64_t f = std::min(in.visible->first, n - 1);
  const std::uint64_t l = std::min(in.visible->last, n - 1);
  const std::uint64_t o = in.overscan, h = o / 2, narrow = o < 2 ? 1 : 0;
  std::uint64_t ahead = o, behind = o;
  const ItemRange now{f, l};
  // Ranges compare by `first`, then by `last`. With overscan 4, forward motion gives 6 rows ahead
  // and 2 behind.
  if (in.last_synced && now > *in.last_synced) {
    ahead = 2 * o - h;
    behind = h;
  } else if (in.last_synced && now < *in.last_synced) {
    ahead = h;
    behind = 2 * o - h;
  }
  std::uint64_t end = std::min(n - 1, l + ahead);
  std::uint64_t start = minus(f, behind);
  if (in.mounted) {
    const auto [s, e] = *in.mounted;
    // Growth past a mounted edge is held to `h` rows (one when `h` is 0) unless the visible rows
    // need more: visible 10..19 after 8..17, mounted 4..20, overscan 4 and 100 items give 8..22,
    // not 8..25.
    end = std::min(end, std::max(e + h + narrow, l + h));
    start = std::max(start, std::min(minus(f, h), minus(s, h + narrow)));
    if (e >= std::min(n - 1, l + h) && minus(f, h) >= s) return in.mounted;
  }
  return ItemRange{start, std::max(start, end)};
}

}  // namespace qim::vantrel_widgets::vantrel_list_view
