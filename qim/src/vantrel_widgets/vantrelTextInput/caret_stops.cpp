#include "vantrel_widgets/vantrelTextInput/caret_stops.h"

#include <algorithm>
#include <cmath>

#include "vantrel_widgets/vantrelTextInput/text_boundaries.h"

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

using vantrel_glyph::TextLayout;
using vantrel_glyph::TextLine;

struct VisualCluster {
  std::uint64_t start = 0, end = 0;
  bool rtl = false;
  float left = 0.0f, right = 0.0f;
};

// Glyph ranges are snapped outwards to cluster boundaries: a shaper may report
// an emoji sequence's glyph against only part of its code points.
std::vector<VisualCluster> visual_clusters(const TextLayout& layout, const TextLine& line,
                                           const std::vector<std::size_t>& bounds) {
  auto floor_b = [&](std::uint64_t p) { return *std::prev(std::upper_bound(bounds.begin(), bounds.end(), p)); };
  auto ceil_b = [&](std::uint64_t p) {
    auto it = std::lower_bound(bounds.begin(), bounds.end(), p);
    return it == bounds.end() ? bounds.back() : *it;
  };
  std::vector<VisualCluster> out;
  for (std::uint64_t g = line.glyph_start; g < line.glyph_end && g < layout.glyphs.size(); ++g) {
    const auto& glyph = layout.glyphs[g];
    const std::uint64_t start = floor_b(glyph.text_start);
    const std::uint64_t end = std::min<std::uint64_t>(ceil_b(glyph.text_end), line.text_end);
    const float l = std::min(glyph.x, glyph.x + glyph.advance), r = std::max(glyph.x, glyph.x + glyph.advance);
    auto it = std::find_if(out.begin(), out.end(), [&](const VisualCluster& c) {
      return c.start == start && c.end == end && c.rtl == glyph.right_to_left;
    });
    if (it == out.end()) {
      out.push_back({start, end, glyph.right_to_left, l, r});
    } else {
      it->left = std::min(it->left, l);
      it->right = std::max(it->right, r);
    }
  }
  return out;
}

const CaretStop* find_stop(const std::vector<CaretStop>& stops, std::uint64_t offset, std::uint8_t side) {
  for (const auto& s : stops) {
    if (s.offset == offset && s.side == side) return &s;
  }
  return nullptr;
}

}  // namespace

std::vector<CaretStop> caret_stops(const TextLayout& layout, std::size_t line_index, std::string_view text) {
  const TextLine& line = layout.lines[line_index];
  const auto all = grapheme_boundaries(text);
  std::vector<std::size_t> bounds;
  for (std::size_t b : all) {
    if (b >= line.text_start && b <= line.text_end) bounds.push_back(b);
  }
  std::vector<CaretStop> stops;
  for (const auto& c : visual_clusters(layout, line, all)) {
    std::vector<std::size_t> inside;
    for (std::size_t b : bounds) {
      if (b >= c.start && b <= c.end) inside.push_back(b);
    }
    const std::size_t k = inside.empty() ? 0 : inside.size() - 1;
    for (std::size_t j = 0; j < inside.size(); ++j) {
      const std::size_t b = inside[j];
      const float m = k == 0 ? (b == c.end ? 1.0f : 0.0f) : static_cast<float>(j) / static_cast<float>(k);
      const float x = c.rtl ? c.right - m * (c.right - c.left) : c.left + m * (c.right - c.left);
      if (b != c.start) stops.push_back({b, x, 0});
      if (b != c.end) stops.push_back({b, x, 1});
    }
  }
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
  const auto stops = caret_stops(layout, chosen, text);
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
  const auto& line = layout.lines[chosen];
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
    std::vector<std::size_t> inside;
    for (std::size_t bound : all) {
      if (bound >= a && bound <= b) inside.push_back(bound);
    }
    const auto stops = caret_stops(layout, i, text);
    std::vector<std::pair<float, float>> spans;
    for (std::size_t j = 0; j + 1 < inside.size(); ++j) {
      const CaretStop* from = find_stop(stops, inside[j], 1);
      const CaretStop* to = find_stop(stops, inside[j + 1], 0);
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
