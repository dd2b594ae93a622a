/*
 * Works out which areas a reused back buffer is missing, from a short list of what recent presents
 * changed. For each frame, stale has to be asked before presented records that frame; otherwise
 * the frame would count as one of its own predecessors.
 */
#include "gpu/present_history.h"

#include <algorithm>

namespace qim::gpu {

namespace {

// Clips an area to the frame, or drops it when nothing is left: x 90, width 20 in a frame 100 wide
// becomes width 10.
std::optional<PixelArea> inside(const PixelArea& a, Extent size) {
  const std::uint32_t x1 = std::min(a.x + a.width, size.width), y1 = std::min(a.y + a.height, size.height);
  if (a.x >= x1 || a.y >= y1) return std::nullopt;
  return PixelArea{a.x, a.y, x1 - a.x, y1 - a.y};
}

}  // namespace

std::vector<PixelArea> PresentHistory::stale(int age, std::optional<std::span<const PixelArea>> changed,
                                             Extent size) const {
  const std::vector<PixelArea> whole{{0, 0, size.width, size.height}};
  // A back buffer of age n holds the frame of n presents ago: it lacks what
  // this frame and the n - 1 presents since then changed.
  if (!changed || age <= 0 || !(size == m_size) || static_cast<std::size_t>(age - 1) > m_changes.size()) return whole;
  std::vector<PixelArea> out;
  auto add = [&](std::span<const PixelArea> areas) {
    for (const PixelArea& a : areas)
      if (const auto kept = inside(a, size)) out.push_back(*kept);
  };
  add(*changed);
  // Age 1 needs only this frame's changes; age 3 also adds records 0 and 1. Overlapping areas are
  // not merged.
  for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(age); ++i) {
    if (!m_changes[i]) return whole;
    add(*m_changes[i]);
  }
  return out;
}

void PresentHistory::presented(std::optional<std::span<const PixelArea>> changed, Extent size) {
  if (!(size == m_size)) {
    m_changes.clear();
    m_size = size;
  }
  // A present with unknown changes is stored as an empty optional, so that positions in the list
  // still match ages.
  m_changes.push_front(changed ? std::optional(std::vector<PixelArea>(changed->begin(), changed->end())) : std::nullopt);
  if (m_changes.size() > kKeptPresents) m_changes.pop_back();
}

}  // namespace qim::gpu
