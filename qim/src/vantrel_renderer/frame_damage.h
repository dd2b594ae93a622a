#pragma once
// Frame damage: which pixels of a kept frame a new frame changes. Each frame
// lists its batches in draw order, each with an identity (what it draws and
// how) and the pixel box it can touch; what differs from the last frame's
// list is redrawn, as a few boxes.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace qim::vantrel_renderer {

/// Pixels [x0, x1) × [y0, y1), origin top left.
struct PixelBox {
  std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  std::int64_t area() const { return empty() ? 0 : std::int64_t{x1 - x0} * (y1 - y0); }
  PixelBox united(const PixelBox& o) const;
  PixelBox intersected(const PixelBox& o) const;
  PixelBox moved(std::int32_t dx, std::int32_t dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
  bool contains(const PixelBox& o) const { return o.empty() || intersected(o) == o; }
  bool operator==(const PixelBox&) const = default;
};

/// A part of what a batch draws, for telling which of its pixels stay right
/// when the pixels around it move. A `plain` part paints the same across
/// its width at every row, and down its height at every column, but within
/// `edge` pixels of its sides (a rectangle of one fill; also the edges of a
/// clip it is seen through); any other part may differ at every pixel.
struct DrawnPiece {
  PixelBox box;
  std::int32_t edge = 0;
  bool plain = false;
};

/// A batch's parts, shared: a frame's list of batches is made again every
/// frame from what was read of each batch before, and copying it then costs
/// no allocation. They are given, or worked out when first read: of a
/// scrolled frame's batches, nearly all moved, and only those that stayed
/// put are read part by part.
class DrawnPieces {
 public:
  /// Works a batch's parts out, once, when they are first read.
  class Placing {
   public:
    virtual ~Placing() = default;

   protected:
    /// The parts; called once.
    virtual std::vector<DrawnPiece> place() const = 0;

   private:
    friend class DrawnPieces;
    mutable std::once_flag m_once;
    mutable std::vector<DrawnPiece> m_pieces;
  };

  DrawnPieces() = default;
  DrawnPieces(std::vector<DrawnPiece> pieces);  // NOLINT(google-explicit-constructor): a list reads as its parts
  explicit DrawnPieces(std::shared_ptr<const Placing> placing) : m_placing(std::move(placing)) {}
  bool empty() const { return parts().empty(); }
  std::size_t size() const { return parts().size(); }
  const DrawnPiece& operator[](std::size_t i) const { return parts()[i]; }
  const DrawnPiece* begin() const { return parts().data(); }
  const DrawnPiece* end() const { return parts().data() + parts().size(); }

 private:
  const std::vector<DrawnPiece>& parts() const;
  std::shared_ptr<const Placing> m_placing;
};

struct DrawnBatch {
  std::uint64_t key = 0;
  std::uint64_t content = 0;  // what the batch draws and how, but not where it is moved to
  std::array<float, 2> shift{};  // its move in pixels
  std::uint64_t run = 0;  // batches sharing a run draw kind by kind, interleaved
  PixelBox box;
  /// Where the batch draws at full strength of its clips, which stay put
  /// when it moves.
  PixelBox clip;
  /// Where the batch paints one colour at every pixel (often empty).
  PixelBox uniform;
  /// What it draws, part by part; empty when not known (then all of `box`).
  DrawnPieces pieces;
  /// Its one colour in `uniform` is opaque: nothing drawn before it shows there.
  bool opaque = false;
  /// Where it paints every pixel opaquely, in one colour or side by side in
  /// several (a row of cells); empty when not known.
  PixelBox cover;
  /// `cover` is its first shape's alone (a card under its rows): what it
  /// draws before that shape is hidden there too.
  bool cover_by_first_shape = false;
};

/// Pixels of `from` copied to `from` moved by (dx, dy), before any box is drawn.
struct DamageShift {
  PixelBox from;
  std::int32_t dx = 0, dy = 0;
  bool operator==(const DamageShift&) const = default;
};

struct Damage {
  std::optional<DamageShift> shift;
  std::vector<PixelBox> boxes;  // drawn again, after the shift
};

class FrameDamage {
 public:
  static constexpr std::size_t kMaxBoxes = 8;

  /// How to bring the last frame's pixels to `drawn`: the boxes to redraw,
  /// at most kMaxBoxes, none when nothing changed, after moving the pixels
  /// of a region whose batches all moved alike by whole pixels (a scroll).
  /// Absent when the whole frame must be drawn: the first frame, a new
  /// `frame_identity` (target, size, clear colour, atlases), draw order
  /// changed, or damage covering most of it.
  std::optional<Damage> next(std::vector<DrawnBatch> drawn, std::uint64_t frame_identity, PixelBox surface);
  /// The next frame is drawn whole (the last one did not reach the target).
  void invalidate() { m_valid = false; }
  /// The last frame's pixels now live under another `frame_identity` (moved
  /// to another target), still valid for the next comparison.
  void retarget(std::uint64_t frame_identity) { m_identity = frame_identity; }
  /// The batches of the last frame given to next().
  const std::vector<DrawnBatch>& drawn() const { return m_previous; }

 private:
  std::vector<DrawnBatch> m_previous;
  std::uint64_t m_identity = 0;
  bool m_valid = false;
  bool m_unique = false;  // the keys of `m_previous` are known to name one batch each
  std::vector<std::pair<std::uint64_t, std::size_t>> m_index;  // scratch of next(), kept for its storage
};

/// Where the frame `damage` makes from the last one differs from it: the
/// redrawn boxes and where moved pixels land.
std::vector<PixelBox> changed_boxes(const Damage& damage);

/// Whether rectangles {left, top, right, bottom} together cover all of
/// `box`: each cell their edges cut it into lies inside one of them. Exact
/// in the rectangles' own values (whole pixels, or floats as vertices give
/// them).
template <class T>
bool rectangles_cover(const std::vector<std::array<T, 4>>& rects, const std::array<T, 4>& box) {
  std::vector<T> xs{box[0], box[2]}, ys{box[1], box[3]};
  for (const auto& r : rects) {
    xs.insert(xs.end(), {std::clamp(r[0], box[0], box[2]), std::clamp(r[2], box[0], box[2])});
    ys.insert(ys.end(), {std::clamp(r[1], box[1], box[3]), std::clamp(r[3], box[1], box[3])});
  }
  for (auto* v : {&xs, &ys}) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  for (std::size_t i = 0; i + 1 < xs.size(); ++i)
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
      const auto in = [&](const std::array<T, 4>& r) {
        return r[0] <= xs[i] && xs[i + 1] <= r[2] && r[1] <= ys[j] && ys[j + 1] <= r[3];
      };
      if (!std::any_of(rects.begin(), rects.end(), in)) return false;
    }
  return true;
}

/// Merges `boxes` until at most `limit` remain, each time the pair whose
/// union adds the least area; empty boxes are dropped.
std::vector<PixelBox> merge_boxes(std::vector<PixelBox> boxes, std::size_t limit);

}  // namespace qim::vantrel_renderer
