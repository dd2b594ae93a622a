#include "vantrel_widgets/vantrelTextInput/caret_stops.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ranges>
#include <unordered_map>

#include "vantrelGlyph/grapheme.h"
#include "vantrel_widgets/vantrelTextInput/text_boundaries.h"

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

using vantrel_glyph::TextLayout;
using vantrel_glyph::TextLine;

/// The indices of the line's glyph records.
auto line_glyphs(const TextLayout& layout, const TextLine& line) {
  const std::uint64_t end = std::min<std::uint64_t>(line.glyph_end, layout.glyphs.size());
  return std::views::iota(std::min(line.glyph_start, end), end);
}

struct VisualCluster {
  std::uint64_t start = 0, end = 0;
  bool rtl = false;
  float left = 0.0f, right = 0.0f;
};

// Glyph ranges are snapped outwards to cluster boundaries: a shaper may report
// an emoji sequence's glyph against only part of its code points. Only the
// glyphs at `indices` (in the line's order) are read; `bounds` must cover their ranges.
template <typename Indices>
std::vector<VisualCluster> visual_clusters(const TextLayout& layout, const TextLine& line,
                                           const std::vector<std::size_t>& bounds, const Indices& indices) {
  auto floor_b = [&](std::uint64_t p) { return *std::prev(std::upper_bound(bounds.begin(), bounds.end(), p)); };
  auto ceil_b = [&](std::uint64_t p) {
    auto it = std::lower_bound(bounds.begin(), bounds.end(), p);
    return it == bounds.end() ? bounds.back() : *it;
  };
  std::vector<VisualCluster> out;
  // The first cluster starting at each offset: a long line must not search
  // every cluster for every glyph.
  std::unordered_map<std::uint64_t, std::size_t> first_at;
  for (const std::uint64_t g : indices) {
    const auto& glyph = layout.glyphs[g];
    const std::uint64_t start = floor_b(glyph.text_start);
    const std::uint64_t end = std::min<std::uint64_t>(ceil_b(glyph.text_end), line.text_end);
    const float l = std::min(glyph.x, glyph.x + glyph.advance), r = std::max(glyph.x, glyph.x + glyph.advance);
    const auto same = [&](const VisualCluster& c) {
      return c.start == start && c.end == end && c.rtl == glyph.right_to_left;
    };
    auto it = out.end();
    if (!out.empty() && same(out.back())) {
      it = out.end() - 1;
    } else if (const auto known = first_at.find(start); known != first_at.end()) {
      it = same(out[known->second]) ? out.begin() + static_cast<std::ptrdiff_t>(known->second)
                                     : std::find_if(out.begin(), out.end(), same);
    }
    if (it == out.end()) {
      first_at.emplace(start, out.size());
      out.push_back({start, end, glyph.right_to_left, l, r});
    } else {
      it->left = std::min(it->left, l);
      it->right = std::max(it->right, r);
    }
  }
  return out;
}

/// The stops of `clusters` (offsets in `bounds`, the line's cluster
/// boundaries) in visual order; only those at `only` when it is given.
std::vector<CaretStop> cluster_stops(const std::vector<VisualCluster>& clusters, const std::vector<std::size_t>& bounds,
                                     std::optional<std::uint64_t> only) {
  std::vector<CaretStop> stops;
  for (const auto& c : clusters) {
    const auto first = std::lower_bound(bounds.begin(), bounds.end(), c.start);
    const auto last = std::upper_bound(bounds.begin(), bounds.end(), c.end);
    const std::size_t count = static_cast<std::size_t>(last - first);
    const std::size_t k = count == 0 ? 0 : count - 1;
    for (std::size_t j = 0; j < count; ++j) {
      const std::size_t b = first[static_cast<std::ptrdiff_t>(j)];
      if (only && b != *only) continue;
      const float m = k == 0 ? (b == c.end ? 1.0f : 0.0f) : static_cast<float>(j) / static_cast<float>(k);
      const float x = c.rtl ? c.right - m * (c.right - c.left) : c.left + m * (c.right - c.left);
      if (b != c.start) stops.push_back({b, x, 0});
      if (b != c.end) stops.push_back({b, x, 1});
    }
  }
  return stops;
}

std::vector<std::size_t> bounds_within(const std::vector<std::size_t>& all, std::uint64_t from, std::uint64_t to) {
  return std::vector<std::size_t>(std::lower_bound(all.begin(), all.end(), from),
                                  std::upper_bound(all.begin(), all.end(), to));
}

/// The stops at `p` alone, as caret_stops would order them, read from the
/// glyphs whose clusters touch `p` and the cluster boundaries around those
/// only, so that placing the caret in a long line costs one pass over its
/// glyph records and nothing per glyph beyond that.
std::vector<CaretStop> stops_at(const TextLayout& layout, const TextLine& line, std::string_view text,
                                std::uint64_t p) {
  if (p > text.size()) return {};
  // With `p` a boundary, a glyph's cluster touches it exactly when the glyph
  // starts before the cluster after `p` ends and ends after the cluster
  // before `p` starts.
  const std::uint64_t before = vantrel_glyph::previous_grapheme_boundary(text, p);
  const std::uint64_t after = vantrel_glyph::next_grapheme_boundary(text, p);
  const auto touches = [&](const vantrel_glyph::GlyphPlacement& g) {
    return g.text_start < after && g.text_end > before;
  };
  std::uint64_t lo = p, hi = p;
  std::vector<std::uint64_t> touching;  // a few glyphs, read again below
  for (const std::uint64_t g : line_glyphs(layout, line)) {
    const auto& glyph = layout.glyphs[g];
    if (!touches(glyph)) continue;
    touching.push_back(g);
    lo = std::min<std::uint64_t>(lo, glyph.text_start);
    hi = std::max<std::uint64_t>(hi, std::min<std::uint64_t>(glyph.text_end, text.size()));
  }
  // Boundaries of the text between two of its boundaries are those of that part alone.
  const std::uint64_t a = vantrel_glyph::is_grapheme_boundary(text, lo) ? lo : vantrel_glyph::previous_grapheme_boundary(text, lo);
  const std::uint64_t b = vantrel_glyph::is_grapheme_boundary(text, hi) ? hi : vantrel_glyph::next_grapheme_boundary(text, hi);
  std::vector<std::size_t> local = vantrel_glyph::grapheme_boundaries(text.substr(a, b - a));
  for (auto& bound : local) bound += a;
  const auto clusters = visual_clusters(layout, line, local, touching);
  return cluster_stops(clusters, bounds_within(local, line.text_start, line.text_end), p);
}

const CaretStop* find_stop(const std::vector<CaretStop>& stops, std::uint64_t offset, std::uint8_t side) {
  for (const auto& s : stops) {
    if (s.offset == offset && s.side == side) return &s;
  }
  return nullptr;
}

/// The stops ordered by offset and side, the visual order kept among equals,
/// so that the first stop find_stop would give is found by bisection.
std::vector<const CaretStop*> stops_by_offset(const std::vector<CaretStop>& stops) {
  std::vector<const CaretStop*> sorted;
  sorted.reserve(stops.size());
  for (const auto& s : stops) sorted.push_back(&s);
  std::stable_sort(sorted.begin(), sorted.end(), [](const CaretStop* a, const CaretStop* b) {
    return a->offset != b->offset ? a->offset < b->offset : a->side < b->side;
  });
  return sorted;
}

const CaretStop* find_sorted_stop(const std::vector<const CaretStop*>& sorted, std::uint64_t offset,
                                  std::uint8_t side) {
  const auto it = std::lower_bound(sorted.begin(), sorted.end(), std::pair{offset, side},
                                   [](const CaretStop* s, const std::pair<std::uint64_t, std::uint8_t>& key) {
                                     return s->offset != key.first ? s->offset < key.first : s->side < key.second;
                                   });
  return it != sorted.end() && (*it)->offset == offset && (*it)->side == side ? *it : nullptr;
}

}  // namespace

std::vector<CaretStop> caret_stops(const TextLayout& layout, std::size_t line_index, std::string_view text) {
  const TextLine& line = layout.lines[line_index];
  const auto all = grapheme_boundaries(text);
  const auto clusters = visual_clusters(layout, line, all, line_glyphs(layout, line));
  std::vector<CaretStop> stops = cluster_stops(clusters, bounds_within(all, line.text_start, line.text_end), std::nullopt);
  if (stops.empty()) stops.push_back({line.text_start, line.x_offset, 1});
  return stops;
}

std::optional<CaretGeometry> caret_geometry(const TextLayout& layout, std::string_view text, std::uint64_t p,
                                            std::uint8_t affinity) {
  if (layout.lines.empty()) return std::nullopt;
  std::size_t chosen = layout.lines.size() - 1;
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const auto& l = layout.lines[i];
    if (l.text_start > p || p > l.text_end) continue;
    // At a soft wrap, affinity 1 belongs to the line that starts there.
    if (affinity == 1 && i + 1 < layout.lines.size() && layout.lines[i + 1].text_start == p) continue;
    chosen = i;
    break;
  }
  const auto& line = layout.lines[chosen];
  // The stops at `p` settle it whenever there are any; the whole line's
  // stops are needed only to fall back to the nearest one before it.
  const auto near = stops_at(layout, line, text, p);
  const auto stops = near.empty() ? caret_stops(layout, chosen, text) : near;
  const CaretStop* stop = find_stop(stops, p, affinity);
  if (!stop) {
    for (const auto& s : stops) {
      if (s.offset == p) {
        stop = &s;
        break;
      }
    }
  }
  if (!stop) {
    for (const auto& s : stops) {
      if (s.offset < p && (!stop || s.offset > stop->offset)) stop = &s;
    }
  }
  return CaretGeometry{chosen, stop ? stop->x : line.x_offset, line.top, line.height};
}

std::optional<LayoutHit> hit_test_layout(const TextLayout& layout, std::string_view text, float x, float y) {
  if (layout.lines.empty()) return std::nullopt;
  std::size_t chosen = layout.lines.size() - 1;
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    if (y < layout.lines[i].top + layout.lines[i].height) {
      chosen = i;
      break;
    }
  }
  const auto stops = caret_stops(layout, chosen, text);
  const CaretStop* best = nullptr;
  float best_d = 0.0f;
  for (const auto& s : stops) {
    const float d = std::fabs(s.x - x);
    if (!best || d < best_d || (d == best_d && s.side == 1 && best->side == 0)) {
      best = &s;
      best_d = d;
    }
  }
  return LayoutHit{best->offset, best->side};
}

std::vector<SelectionBox> selection_boxes(const TextLayout& layout, std::string_view text, std::uint64_t s,
                                          std::uint64_t e) {
  std::vector<SelectionBox> out;
  if (s >= e) return out;
  const auto all = grapheme_boundaries(text);
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const auto& line = layout.lines[i];
    const std::uint64_t a = std::max(s, line.text_start), b = std::min(e, line.text_end);
    if (a >= b) continue;
    const std::vector<std::size_t> inside(std::lower_bound(all.begin(), all.end(), a),
                                          std::upper_bound(all.begin(), all.end(), b));
    const auto stops = caret_stops(layout, i, text);
    const auto sorted = stops_by_offset(stops);
    std::vector<std::pair<float, float>> spans;
    for (std::size_t j = 0; j + 1 < inside.size(); ++j) {
      const CaretStop* from = find_sorted_stop(sorted, inside[j], 1);
      const CaretStop* to = find_sorted_stop(sorted, inside[j + 1], 0);
      if (!from || !to) continue;
      spans.emplace_back(std::min(from->x, to->x), std::max(from->x, to->x));
    }
    std::stable_sort(spans.begin(), spans.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<std::pair<float, float>> runs;
    for (const auto& sp : spans) {
      if (!runs.empty() && sp.first <= runs.back().second + 1.0f) {
        runs.back().second = std::max(runs.back().second, sp.second);
      } else {
        runs.push_back(sp);
      }
    }
    for (const auto& r : runs) out.push_back({r.first, line.top, std::max(r.second - r.first, 0.0f), line.height});
  }
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_text_input
