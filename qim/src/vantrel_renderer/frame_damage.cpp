#include "vantrel_renderer/frame_damage.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

namespace qim::vantrel_renderer {

namespace {

/// Beyond this many boxes pairwise merging costs more than it saves: one box.
constexpr std::size_t kMaxPairwise = 32;

}  // namespace

PixelBox PixelBox::united(const PixelBox& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelBox PixelBox::intersected(const PixelBox& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

std::vector<PixelBox> merge_boxes(std::vector<PixelBox> boxes, std::size_t limit) {
  std::erase_if(boxes, [](const PixelBox& b) { return b.empty(); });
  if (limit == 0) limit = 1;
  if (boxes.size() > kMaxPairwise) {
    PixelBox all;
    for (const PixelBox& b : boxes) all = all.united(b);
    return {all};
  }
  // Overlapping boxes always merge (else their common pixels are drawn
  // twice); others by the least area their union adds.
  auto cost = [](const PixelBox& a, const PixelBox& b) {
    if (!a.intersected(b).empty()) return std::numeric_limits<std::int64_t>::min();
    return a.united(b).area() - a.area() - b.area();
  };
  while (true) {
    std::size_t best_i = 0, best_j = 0;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j)
        if (const std::int64_t c = cost(boxes[i], boxes[j]); c < best) {
          best = c;
          best_i = i;
          best_j = j;
        }
    if (boxes.size() <= 1 || (boxes.size() <= limit && best > 0)) break;
    boxes[best_i] = boxes[best_i].united(boxes[best_j]);
    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(best_j));
  }
  return boxes;
}

std::optional<std::vector<PixelBox>> FrameDamage::next(std::vector<DrawnBatch> drawn, std::uint64_t frame_identity,
                                                       PixelBox surface) {
  const bool comparable = m_valid && frame_identity == m_identity;
  const std::vector<DrawnBatch> previous = std::exchange(m_previous, std::move(drawn));
  m_identity = frame_identity;
  m_valid = true;
  if (!comparable) return std::nullopt;
  const std::vector<DrawnBatch>& now = m_previous;

  std::unordered_map<std::uint64_t, std::size_t> index_of;
  index_of.reserve(previous.size());
  for (std::size_t i = 0; i < previous.size(); ++i)
    if (!index_of.emplace(previous[i].key, i).second) return std::nullopt;  // keys must name one batch
  std::vector<std::uint8_t> matched(previous.size(), 0);
  std::vector<PixelBox> boxes;
  std::optional<std::size_t> last;  // the previous index of the last batch found in both frames
  const DrawnBatch* last_now = nullptr;
  for (const DrawnBatch& d : now) {
    const auto found = index_of.find(d.key);
    if (found == index_of.end()) {
      boxes.push_back(d.box);
      continue;
    }
    const std::size_t i = found->second;
    if (matched[i]) return std::nullopt;
    matched[i] = 1;
    const DrawnBatch& p = previous[i];
    // Batches kept from the last frame must draw in the same order among
    // themselves, runs included, or pixels where they overlap change.
    if (last && (i < *last || (last_now->run == d.run) != (previous[*last].run == p.run))) return std::nullopt;
    last = i;
    last_now = &d;
    if (p.identity != d.identity || !(p.box == d.box)) {
      boxes.push_back(p.box);
      boxes.push_back(d.box);
    }
  }
  for (std::size_t i = 0; i < previous.size(); ++i)
    if (!matched[i]) boxes.push_back(previous[i].box);
  for (PixelBox& b : boxes) b = b.intersected(surface);
  std::vector<PixelBox> merged = merge_boxes(std::move(boxes), kMaxBoxes);
  std::int64_t covered = 0;
  for (const PixelBox& b : merged) covered += b.area();
  // Past half the frame, one whole pass costs less than several partial ones.
  if (covered * 2 > surface.area()) return std::nullopt;
  return merged;
}

}  // namespace qim::vantrel_renderer
