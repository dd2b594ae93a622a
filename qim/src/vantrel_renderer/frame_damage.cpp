#include "vantrel_renderer/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace qim::vantrel_renderer {

namespace {

/// Beyond this many boxes pairwise merging costs more than it saves: one box.
constexpr std::size_t kMaxPairwise = 32;

}  // namespace

namespace {

/// Parts given as they are.
class GivenPieces final : public DrawnPieces::Placing {
 public:
  explicit GivenPieces(std::vector<DrawnPiece> pieces) : m_given(std::move(pieces)) {}

 private:
  std::vector<DrawnPiece> place() const override { return std::move(m_given); }
  mutable std::vector<DrawnPiece> m_given;
};

}  // namespace

DrawnPieces::DrawnPieces(std::vector<DrawnPiece> pieces)
    : m_placing(pieces.empty() ? nullptr : std::make_shared<const GivenPieces>(std::move(pieces))) {}

const std::vector<DrawnPiece>& DrawnPieces::parts() const {
  static const std::vector<DrawnPiece> kNone;
  if (!m_placing) return kNone;
  std::call_once(m_placing->m_once, [this] { m_placing->m_pieces = m_placing->place(); });
  return m_placing->m_pieces;
}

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

std::vector<PixelBox> changed_boxes(const Damage& damage) {
  std::vector<PixelBox> out = damage.boxes;
  if (damage.shift) out.push_back(damage.shift->from.moved(damage.shift->dx, damage.shift->dy));
  std::erase_if(out, [](const PixelBox& b) { return b.empty(); });
  return out;
}

namespace {

/// A move by whole pixels: the rounded move, when within a thousandth of one.
std::optional<std::pair<std::int32_t, std::int32_t>> whole_move(const DrawnBatch& before, const DrawnBatch& now) {
  const float dx = now.shift[0] - before.shift[0], dy = now.shift[1] - before.shift[1];
  if (!(std::abs(dx) < 1.0e6f && std::abs(dy) < 1.0e6f)) return std::nullopt;
  const float rx = std::round(dx), ry = std::round(dy);
  if (std::abs(dx - rx) > 1.0e-3f || std::abs(dy - ry) > 1.0e-3f || (rx == 0 && ry == 0)) return std::nullopt;
  return std::pair{static_cast<std::int32_t>(rx), static_cast<std::int32_t>(ry)};
}

struct Pair {
  std::size_t before, now;
};

/// The move most of the moved area shares, with the clip those batches share.
std::optional<std::pair<DamageShift, PixelBox>> common_move(const std::vector<DrawnBatch>& previous,
                                                            const std::vector<DrawnBatch>& now,
                                                            const std::vector<Pair>& pairs) {
  struct Candidate {
    std::int32_t dx, dy;
    PixelBox clip;
    std::int64_t area;
  };
  std::vector<Candidate> candidates;
  for (const Pair& pair : pairs) {
    const DrawnBatch &p = previous[pair.before], &d = now[pair.now];
    if (p.content != d.content || !(p.clip == d.clip) || d.clip.empty()) continue;
    const auto move = whole_move(p, d);
    if (!move) continue;
    auto c = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& c) {
      return c.dx == move->first && c.dy == move->second && c.clip == d.clip;
    });
    if (c == candidates.end()) c = candidates.insert(candidates.end(), {move->first, move->second, d.clip, 0});
    c->area += d.box.area();
  }
  if (candidates.empty()) return std::nullopt;
  const Candidate& best = *std::max_element(candidates.begin(), candidates.end(),
                                            [](const Candidate& a, const Candidate& b) { return a.area < b.area; });
  const PixelBox from = best.clip.intersected(best.clip.moved(-best.dx, -best.dy));
  if (from.empty()) return std::nullopt;
  return std::pair{DamageShift{from, best.dx, best.dy}, best.clip};
}

/// Where, inside the moved `clip`, a batch that stayed put makes a moved
/// pixel wrong: where what it paints differs from what it paints where the
/// pixel came from. A plain part differs only near its sides across the
/// move; any other part, wherever it is or was met.
void stayed(const DrawnBatch& b, const PixelBox& clip, std::int32_t dx, std::int32_t dy, std::vector<PixelBox>& out) {
  if (b.pieces.empty()) {
    out.push_back(b.box);
    out.push_back(b.box.moved(dx, dy));
    return;
  }
  const std::int32_t ax = std::abs(dx), ay = std::abs(dy);
  for (const DrawnPiece& piece : b.pieces) {
    const PixelBox& p = piece.box;
    if (p.intersected(clip.united(clip.moved(-dx, -dy))).empty()) continue;
    if (!piece.plain) {
      out.push_back(p.intersected(clip));
      out.push_back(p.moved(dx, dy).intersected(clip));
      continue;
    }
    const std::int32_t e = piece.edge;
    if (ay > 0) {
      out.push_back(PixelBox{p.x0, p.y0 - ay, p.x1, p.y0 + e + ay}.intersected(clip));
      out.push_back(PixelBox{p.x0, p.y1 - e - ay, p.x1, p.y1 + ay}.intersected(clip));
    }
    if (ax > 0) {
      out.push_back(PixelBox{p.x0 - ax, p.y0, p.x0 + e + ax, p.y1}.intersected(clip));
      out.push_back(PixelBox{p.x1 - e - ax, p.y0, p.x1 + ax, p.y1}.intersected(clip));
    }
  }
}

/// Where the batches of `frame[split]`'s run before it overlap those from
/// it on, as one box: the only pixels that drawing the run whole or as two
/// runs split there can paint differently.
PixelBox run_overlap(const std::vector<DrawnBatch>& frame, std::size_t split) {
  const std::uint64_t run = frame[split].run;
  std::size_t first = split, end = split;
  while (first > 0 && frame[first - 1].run == run) --first;
  while (end < frame.size() && frame[end].run == run) ++end;
  // Pair by pair while that is cheap, else the two parts' spans.
  constexpr std::size_t kMaxPairs = 4096;
  if ((split - first) * (end - split) > kMaxPairs) {
    PixelBox before, after;
    for (std::size_t k = first; k < split; ++k) before = before.united(frame[k].box);
    for (std::size_t k = split; k < end; ++k) after = after.united(frame[k].box);
    return before.intersected(after);
  }
  PixelBox out;
  for (std::size_t a = first; a < split; ++a)
    for (std::size_t b = split; b < end; ++b)
      if (const PixelBox both = frame[a].box.intersected(frame[b].box); !both.empty()) out = out.united(both);
  return out;
}

/// The parts of `box` outside `clip`, as up to four boxes.
std::vector<PixelBox> outside_of(const PixelBox& box, const PixelBox& clip) {
  const PixelBox in = box.intersected(clip);
  if (in.empty()) return {box};
  std::vector<PixelBox> out{{box.x0, box.y0, box.x1, in.y0},
                            {box.x0, in.y1, box.x1, box.y1},
                            {box.x0, in.y0, in.x0, in.y1},
                            {in.x1, in.y0, box.x1, in.y1}};
  std::erase_if(out, [](const PixelBox& b) { return b.empty(); });
  return out;
}

std::int64_t covered(const std::vector<PixelBox>& boxes) {
  std::int64_t a = 0;
  for (const PixelBox& b : boxes) a += b.area();
  return a;
}

}  // namespace

std::optional<Damage> FrameDamage::next(std::vector<DrawnBatch> drawn, std::uint64_t frame_identity, PixelBox surface) {
  const bool comparable = m_valid && frame_identity == m_identity;
  const bool previous_unique = std::exchange(m_unique, false);
  const std::vector<DrawnBatch> previous = std::exchange(m_previous, std::move(drawn));
  m_identity = frame_identity;
  m_valid = true;
  if (!comparable) return std::nullopt;
  const std::vector<DrawnBatch>& now = m_previous;

  // Batches that came back in their order, each key once, pair by place.
  bool in_order = previous_unique && previous.size() == now.size();
  for (std::size_t i = 0; in_order && i < now.size(); ++i) in_order = previous[i].key == now[i].key;
  // Else by key: the last frame's keys sorted, in a list kept from frame to
  // frame.
  std::vector<std::pair<std::uint64_t, std::size_t>>& index_of = m_index;
  index_of.clear();
  if (!in_order) {
    for (std::size_t i = 0; i < previous.size(); ++i) index_of.emplace_back(previous[i].key, i);
    std::sort(index_of.begin(), index_of.end());
    for (std::size_t k = 1; k < index_of.size(); ++k)
      if (index_of[k - 1].first == index_of[k].first) return std::nullopt;  // keys must name one batch
  }
  std::vector<std::uint8_t> matched(previous.size(), 0);
  std::vector<Pair> pairs;
  std::vector<std::size_t> added, removed;
  std::vector<PixelBox> regrouped_before, regrouped_now;
  pairs.reserve(now.size());
  for (std::size_t n = 0; n < now.size(); ++n) {
    std::size_t i = n;
    if (!in_order) {
      const std::uint64_t key = now[n].key;
      const auto found = std::lower_bound(index_of.begin(), index_of.end(), key,
                                          [](const auto& entry, std::uint64_t k) { return entry.first < k; });
      if (found == index_of.end() || found->first != key) {
        added.push_back(n);
        continue;
      }
      i = found->second;
    }
    if (matched[i]) return std::nullopt;
    matched[i] = 1;
    // Batches kept from the last frame must draw in the same order among
    // themselves, runs included, or pixels where they overlap change.
    if (!pairs.empty()) {
      const Pair& last = pairs.back();
      if (i < last.before) return std::nullopt;
      // Drawn as one run in one frame and as two in the other: where the
      // two parts overlap, kinds interleave differently.
      const bool together_now = now[last.now].run == now[n].run;
      if (together_now != (previous[last.before].run == previous[i].run)) {
        if (together_now) regrouped_now.push_back(run_overlap(now, n));
        else regrouped_before.push_back(run_overlap(previous, i));
      }
    }
    pairs.push_back({i, n});
  }
  for (std::size_t i = 0; i < previous.size(); ++i)
    if (!matched[i]) removed.push_back(i);
  // Every key of this frame names one batch: those kept were each met once
  // among the last frame's unique keys, and none came new.
  m_unique = added.empty();

  // Redrawn in place: every batch that changed, came or went.
  auto same = [](const DrawnBatch& p, const DrawnBatch& d) {
    return p.content == d.content && p.shift == d.shift && p.box == d.box;
  };
  std::vector<PixelBox> in_place;
  for (const Pair& pair : pairs)
    if (const DrawnBatch &p = previous[pair.before], &d = now[pair.now]; !same(p, d)) {
      in_place.push_back(p.box);
      in_place.push_back(d.box);
    }
  for (std::size_t n : added) in_place.push_back(now[n].box);
  for (std::size_t i : removed) in_place.push_back(previous[i].box);
  in_place.insert(in_place.end(), regrouped_before.begin(), regrouped_before.end());
  in_place.insert(in_place.end(), regrouped_now.begin(), regrouped_now.end());
  for (PixelBox& b : in_place) b = b.intersected(surface);
  Damage best{std::nullopt, merge_boxes(std::move(in_place), kMaxBoxes)};

  // A scroll: the pixels of the batches' common clip move with them and only
  // what that cannot give is drawn. Inside the clip, after the move, a pixel
  // is right unless a batch other than the moved ones paints it differently
  // from where it came from: anywhere it has parts of unknown content, near
  // the sides of its plain parts (a column's fill, a rule along the move),
  // and nowhere for a batch painting one colour over the whole clip (a
  // page's background).
  if (const auto move = common_move(previous, now, pairs)) {
    const auto& [shift, clip] = *move;
    const std::int32_t dx = shift.dx, dy = shift.dy;
    std::vector<PixelBox> boxes;
    PixelBox moved_area;
    // A batch that changed, came or went: inside the clip its old pixels
    // went with the move, so what it drew is drawn again where they landed
    // (its old place there holds only what moved in), and where it draws
    // now; outside the clip nothing moved, and its old place is drawn again.
    // Kept apart, the parts inside and outside the clip merge with the
    // clip's own edges and the strips beside them without spanning both.
    auto split = [&](const PixelBox& inside, const PixelBox& box) {
      boxes.push_back(inside.intersected(clip));
      for (const PixelBox& outside : outside_of(box, clip)) boxes.push_back(outside);
    };
    auto changed = [&](const DrawnBatch& p, const DrawnBatch* d) {
      split(p.box.moved(dx, dy), p.box);
      if (d) split(d->box, d->box);
    };
    for (const Pair& pair : pairs) {
      const DrawnBatch &p = previous[pair.before], &d = now[pair.now];
      const auto m = whole_move(p, d);
      if (p.content == d.content && p.clip == clip && d.clip == clip && m && m->first == dx && m->second == dy) {
        moved_area = moved_area.united(p.box).united(d.box);
      } else if (same(p, d)) {
        if (!d.box.intersected(clip).empty() && !d.uniform.contains(clip)) stayed(d, clip, dx, dy, boxes);
      } else {
        changed(p, &d);
      }
    }
    for (std::size_t n : added) split(now[n].box, now[n].box);
    for (std::size_t i : removed) changed(previous[i], nullptr);
    for (const PixelBox& b : regrouped_before) {
      boxes.push_back(b);
      boxes.push_back(b.moved(dx, dy));
    }
    boxes.insert(boxes.end(), regrouped_now.begin(), regrouped_now.end());
    // What the move leaves uncovered at the clip's edge.
    const PixelBox landed = shift.from.moved(dx, dy);
    if (landed.y0 > clip.y0) boxes.push_back({clip.x0, clip.y0, clip.x1, landed.y0});
    if (landed.y1 < clip.y1) boxes.push_back({clip.x0, landed.y1, clip.x1, clip.y1});
    if (landed.x0 > clip.x0) boxes.push_back({clip.x0, clip.y0, landed.x0, clip.y1});
    if (landed.x1 < clip.x1) boxes.push_back({landed.x1, clip.y0, clip.x1, clip.y1});
    // Moved batches outside their full-strength clip are redrawn in place.
    const PixelBox& m = moved_area;
    if (!m.empty()) {
      boxes.push_back({m.x0, m.y0, m.x1, std::min(clip.y0, m.y1)});
      boxes.push_back({m.x0, std::max(clip.y1, m.y0), m.x1, m.y1});
      boxes.push_back({m.x0, clip.y0, std::min(clip.x0, m.x1), clip.y1});
      boxes.push_back({std::max(clip.x1, m.x0), clip.y0, m.x1, clip.y1});
    }
    for (PixelBox& b : boxes) b = b.intersected(surface);
    std::vector<PixelBox> merged = merge_boxes(std::move(boxes), kMaxBoxes);
    if (covered(merged) < covered(best.boxes)) best = Damage{DamageShift{shift.from.intersected(surface), dx, dy}, std::move(merged)};
  }
  if (best.shift && (best.shift->from.empty() || !surface.contains(best.shift->from.moved(best.shift->dx, best.shift->dy))))
    return std::nullopt;
  // Past half the frame, one whole pass costs less than several partial
  // ones; one box is a pass of its own, on fewer pixels.
  if (best.boxes.size() > 1 && covered(best.boxes) * 2 > surface.area()) return std::nullopt;
  return best;
}

}  // namespace qim::vantrel_renderer
