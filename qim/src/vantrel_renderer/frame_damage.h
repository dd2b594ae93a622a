#pragma once
// Frame damage: which pixels of a kept frame a new frame changes. Each frame
// lists its batches in draw order, each with an identity (what it draws and
// how) and the pixel box it can touch; what differs from the last frame's
// list is redrawn, as a few boxes.

#include <cstdint>
#include <optional>
#include <vector>

namespace qim::vantrel_renderer {

/// Pixels [x0, x1) × [y0, y1), origin top left.
struct PixelBox {
  std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  std::int64_t area() const { return empty() ? 0 : std::int64_t{x1 - x0} * (y1 - y0); }
  PixelBox united(const PixelBox& o) const;
  PixelBox intersected(const PixelBox& o) const;
  bool operator==(const PixelBox&) const = default;
};

struct DrawnBatch {
  std::uint64_t key = 0;
  std::uint64_t identity = 0;
  std::uint64_t run = 0;  // batches sharing a run draw kind by kind, interleaved
  PixelBox box;
};

class FrameDamage {
 public:
  static constexpr std::size_t kMaxBoxes = 4;

  /// The boxes to redraw for `drawn` over the last frame's pixels, at most
  /// kMaxBoxes, none when nothing changed; absent when the whole frame must
  /// be drawn: the first frame, a new `frame_identity` (target, size, clear
  /// colour, atlases), draw order changed, or damage covering most of it.
  std::optional<std::vector<PixelBox>> next(std::vector<DrawnBatch> drawn, std::uint64_t frame_identity,
                                            PixelBox surface);
  /// The next frame is drawn whole (the last one did not reach the target).
  void invalidate() { m_valid = false; }

 private:
  std::vector<DrawnBatch> m_previous;
  std::uint64_t m_identity = 0;
  bool m_valid = false;
};

/// Merges `boxes` until at most `limit` remain, each time the pair whose
/// union adds the least area; empty boxes are dropped.
std::vector<PixelBox> merge_boxes(std::vector<PixelBox> boxes, std::size_t limit);

}  // namespace qim::vantrel_renderer
