#pragma once
// What a window's back buffer lacks before a frame is shown. Drivers that
// reuse back buffers say which earlier frame one holds (its age); copying
// what changed since that frame brings it up to date, instead of the whole
// frame.

#include <cstddef>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "gpu/commands.h"
#include "gpu/types.h"

namespace qim::gpu {

class PresentHistory {
 public:
  /// Back buffers older than this many presents are refreshed whole.
  static constexpr std::size_t kKeptPresents = 4;

  /// The areas of a frame of `size` to copy into a back buffer holding the
  /// frame presented `age` presents ago (0: contents unknown), when the frame
  /// differs from the last one presented only in `changed` (absent: anywhere).
  /// One area of the whole frame when the back buffer cannot be trusted.
  std::vector<PixelArea> stale(int age, std::optional<std::span<const PixelArea>> changed, Extent size) const;
  /// Records a present of a frame of `size` that changed `changed` (absent:
  /// anywhere); a new size forgets the earlier presents.
  void presented(std::optional<std::span<const PixelArea>> changed, Extent size);

 private:
  // Most recent first; absent: that present changed everything.
  std::deque<std::optional<std::vector<PixelArea>>> m_changes;
  Extent m_size{0, 0};
};

}  // namespace qim::gpu
