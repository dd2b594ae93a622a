/*
 * Computes the selection outline in stages. Each cell's four sides are cut where another cell
 * adjoins, the remaining directed edges are linked end to start into closed loops, and each loop
 * is reduced to its corners, moved inward and measured. Edges run with their cell on the right;
 * both the linking and the inward shift depend on that. A separate comparison of cells lets a
 * caller keep loops it built earlier.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/range_geometry.h"

#include <algorithm>
#include <cmath>

namespace qim::vantrel_widgets::vantrel_calendar {

namespace {

constexpr float kTol = 0.02f;
constexpr float kInsetPx = 2.5f;
// Length per pair of dots, since the count is doubled later: neighbouring dots end up about 8 px
// apart.
constexpr float kDotSpacingPx = 16.0f;

using P = std::array<float, 2>;
struct Edge {
  P a, b;
};

bool near(const P& p, const P& q) { return std::abs(p[0] - q[0]) <= kTol && std::abs(p[1] - q[1]) <= kTol; }

struct Box {
  float l, r, b, t;
};
Box box_of(const CellBox& c) {
  return {c.x - c.width * 0.5f, c.x + c.width * 0.5f, c.y - c.height * 0.5f, c.y + c.height * 0.5f};
}

std::vector<Edge> outline_edges(const std::vector<CellBox>& cells) {
  std::vector<Box> boxes;
  for (const auto& c : cells) boxes.push_back(box_of(c));
  std::vector<Edge> edges;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Box& c = boxes[i];
    // Sides 0 to 3 are top, right, bottom and left, with y up.
    for (int side = 0; side < 4; ++side) {
      const bool horizontal = side == 0 || side == 2;
      std::vector<std::pair<float, float>> pieces{horizontal ? std::pair{c.l, c.r} : std::pair{c.b, c.t}};
      for (std::size_t j = 0; j < boxes.size(); ++j) {
        if (j == i) continue;
        const Box& o = boxes[j];
        bool touches = false;
        switch (side) {
          case 0: touches = o.b <= c.t + kTol && c.t + kTol < o.t; break;
          case 1: touches = o.l <= c.r + kTol && c.r + kTol < o.r; break;
          case 2: touches = o.b < c.b - kTol && c.b - kTol <= o.t; break;
          default: touches = o.l < c.l - kTol && c.l - kTol <= o.r; break;
        }
        if (!touches) continue;
        pieces = horizontal ? range_outline_segments_next(pieces, o.l, o.r)
                            : range_outline_segments_next(pieces, o.b, o.t);
      }
      for (const auto& [lo, hi] : pieces) {
        switch (side) {
          case 0: edges.push_back({{lo, c.t}, {hi, c.t}}); break;
          case 1: edges.push_back({{c.r, hi}, {c.r, lo}}); break;
          case 2: edges.push_back({{hi, c.b}, {lo, c.b}}); break;
          default: edges.push_back({{c.l, lo}, {c.l, hi}}); break;
        }
      }
    }
  }
  return edges;
}

std::vector<std::vector<P>> chain_loops(std::vector<Edge> edges) {
  std::vector<std::vector<P>> loops;
  while (!edges.empty()) {
    const Edge first = edges.back();
    edges.pop_back();
    std::vector<P> chain{first.a, first.b};
    bool closed = near(chain.back(), chain.front());
    while (!closed) {
      auto it = std::find_if(edges.begin(), edges.end(), [&](const Edge& e) { return near(e.a, chain.back()); });
      if (it == edges.end()) break;
      chain.push_back(it->b);
      *it = edges.back();
      edges.pop_back();
      closed = near(chain.back(), chain.front());
    }
    // The chain includes its closing point, so more than 3 points means at least three edges. A
    // chain that ran out of matching edges is dropped.
    if (closed && chain.size() > 3) loops.push_back(std::move(chain));
  }
  return loops;
}

std::vector<P> corners_of(std::vector<P> chain) {
  chain.pop_back();  // the closing point repeats the first
  std::vector<P> out;
  const std::size_t n = chain.size();
  for (std::size_t i = 0; i < n; ++i) {
    const P& prev = chain[(i + n - 1) % n];
    const P& cur = chain[i];
    const P& next = chain[(i + 1) % n];
    // Zero where the edges of two cells continue in a straight line. Such points must go: the
    // inset adds the normals of both edges and would move them 5 px instead of 2.5.
    const float cross = (cur[0] - prev[0]) * (next[1] - cur[1]) - (cur[1] - prev[1]) * (next[0] - cur[0]);
    if (std::abs(cross) > kTol) out.push_back(cur);
  }
  if (out.empty()) return out;
  // Highest y first, then smallest x, so that distance 0 lies at the top-left corner, where the
  // ring starts to grow.
  auto top_left = std::min_element(out.begin(), out.end(), [](const P& a, const P& b) {
    if (a[1] != b[1]) return a[1] > b[1];
    return a[0] < b[0];
  });
  std::rotate(out.begin(), top_left, out.end());
  return out;
}

P unit_normal(const P& from, const P& to) {
  const float dx = to[0] - from[0], dy = to[1] - from[1];
  const float len = std::hypot(dx, dy);
  if (len <= 0) return {0, 0};
  // Points to the right of the direction of travel: a top edge going (1, 0) gives (0, -1), down
  // into the cell.
  return {dy / len, -dx / len};
}

}  // namespace

std::vector<std::pair<float, float>> range_outline_segments_next(const std::vector<std::pair<float, float>>& pieces,
                                                                 float g0, float g1) {
  std::vector<std::pair<float, float>> out;
  for (const auto& [a, b] : pieces) {
    // Cutting 40 to 60 out of 0 to 100 leaves 0 to 40 and 60 to 100. A gap that misses the piece,
    // or overlaps its end by no more than the tolerance, leaves it whole.
    if (g0 >= b - kTol || g1 <= a + kTol) {
      if (b - a >= kTol) out.emplace_back(a, b);
      continue;
    }
    if (g0 > a + kTol) out.emplace_back(a, g0);
    if (g1 < b - kTol) out.emplace_back(g1, b);
  }
  return out;
}

std::vector<RangeOutlineLoop> build_range_outline_loops(const std::vector<CellBox>& cells) {
  std::vector<RangeOutlineLoop> result;
  for (auto& chain : chain_loops(outline_edges(cells))) {
    const auto corners = corners_of(std::move(chain));
    const std::size_t n = corners.size();
    if (n < 3) continue;
    RangeOutlineLoop loop;
    for (std::size_t i = 0; i < n; ++i) {
      const P n_in = unit_normal(corners[(i + n - 1) % n], corners[i]);
      const P n_out = unit_normal(corners[i], corners[(i + 1) % n]);
      // The edges meet at right angles, so the two normals shift the point along both axes: a
      // top-left corner at (-20, 20) moves to (-17.5, 17.5).
      loop.points.push_back({corners[i][0] + kInsetPx * (n_in[0] + n_out[0]),
                             corners[i][1] + kInsetPx * (n_in[1] + n_out[1])});
    }
    float total = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const P& a = loop.points[i];
      const P& b = loop.points[(i + 1) % n];
      total += std::hypot(b[0] - a[0], b[1] - a[1]);
      loop.cumulative.push_back(total);
    }
    loop.perimeter = total;
    if (!(total > kTol)) continue;
    // A lone 40 by 40 px cell has a perimeter of 140 after the inset; 140 / 16 rounds to 9, which
    // gives 18 dots.
    loop.dot_count = 2 * static_cast<std::uint64_t>(std::max(std::round(total / kDotSpacingPx), 1.0f));
    result.push_back(std::move(loop));
  }
  return result;
}

bool range_outline_cells_match(const std::vector<CellBox>& cached, const std::vector<CellBox>& cells) {
  if (cached.size() != cells.size()) return false;
  // Compares by position, so both lists must be in the same order; a NaN never matches.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const auto& a = cached[i];
    const auto& b = cells[i];
    if (!(std::abs(a.x - b.x) < kTol && std::abs(a.y - b.y) < kTol && std::abs(a.width - b.width) < kTol &&
          std::abs(a.height - b.height) < kTol))
      return false;
  }
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
