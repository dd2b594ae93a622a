#pragma once
// Which children of a scrolling container are visible, published to a shared
// cell that the container's owner reads (UI thread only).

#include <cstdint>
#include <memory>

namespace qim::vantrel_widgets {

struct VisibleRange {
  bool present = false;  // some child is visible
  std::uint64_t first = 0, last = 0;
  std::uint64_t visible = 0, total = 0;
  bool operator==(const VisibleRange&) const = default;
};

using VisibleRangeCell = std::shared_ptr<VisibleRange>;

}  // namespace qim::vantrel_widgets
