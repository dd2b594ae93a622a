/*
 * Turns an overlay's placement into one rectangle in logical pixels around the window's centre,
 * and converts such rectangles to and from the controller's normalised coordinates. placement_rect
 * picks the branch for the variant it is given; an anchored placement goes on to anchored_rect,
 * which settles the size first, then tries the preferred and the opposite side with place_on and
 * keeps one of the two. Nothing is stored between calls, so the caller passes in the resolved
 * anchor and the logical window size each time.
 */
#include "vantrel_overlay/runtime/overlay_placement.h"

#include <algorithm>
#include <cmath>

namespace qim::vantrel_overlay::runtime {
namespace {

float positive(float v) { return v > 0.0f ? v : 0.0f; }

/// Clamps into [lo, hi], swapping the ends when the room is smaller than the entry.
float clamp_into(float v, float lo, float hi) {
  // std::clamp is undefined when its lower bound exceeds its upper one, so the swap must come
  // first. With room from -50 to 50 and an entry 140 wide the bounds arrive as 20 and -20; once
  // swapped, the entry sticks out but still spans the whole room.
  if (lo > hi) std::swap(lo, hi);
  return std::clamp(v, lo, hi);
}

AnchorSide opposite(AnchorSide side) {
  switch (side) {
    case AnchorSide::Left: return AnchorSide::Right;
    case AnchorSide::Right: return AnchorSide::Left;
    case AnchorSide::Above: return AnchorSide::Below;
    case AnchorSide::Below: return AnchorSide::Above;
  }
  return AnchorSide::Below;
}

struct Candidate {
  float x = 0.0f, y = 0.0f, overflow = 0.0f;
};

// Puts a w by h entry beside the anchor, then moves it inside the margins. In an 800 by 600 window
// without margins, an entry 200 high below an anchor at y 250, 40 high, with a gap of 4, gets its
// centre at 374 and an overflow of 174, and is returned at y 200.
Candidate place_on(AnchorSide side, const Anchored& p, const LogicalRect& a, float w, float h,
                   std::array<float, 2> window) {
  float x = a.x, y = a.y;
  // Start and End line up an edge of the entry with the same edge of the anchor. For Start, a
  // centre of 100, an extent of 80 and an own size of 120 give 120, so both begin at 60.
  const auto cross = [&](float centre, float extent, float own) {
    switch (p.align) {
      case AnchorAlign::Start: return centre - extent / 2 + own / 2;
      case AnchorAlign::Centre: return centre;
      case AnchorAlign::End: return centre + extent / 2 - own / 2;
    }
    return centre;
  };
  switch (side) {
    case AnchorSide::Left: x = a.x - a.width / 2 - p.gap - w / 2; y = cross(a.y, a.height, h); break;
    case AnchorSide::Right: x = a.x + a.width / 2 + p.gap + w / 2; y = cross(a.y, a.height, h); break;
    case AnchorSide::Above: y = a.y - a.height / 2 - p.gap - h / 2; x = cross(a.x, a.width, w); break;
    case AnchorSide::Below: y = a.y + a.height / 2 + p.gap + h / 2; x = cross(a.x, a.width, w); break;
  }
  const float left = -window[0] / 2 + p.margins.left, right = window[0] / 2 - p.margins.right;
  const float top = -window[1] / 2 + p.margins.top, bottom = window[1] / 2 - p.margins.bottom;
  Candidate c;
  // Measured before the clamping below, which would hide how badly the side fits. Each edge counts
  // separately, so spare room at one does not cancel an excess at another.
  c.overflow = positive(left - (x - w / 2)) + positive((x + w / 2) - right) + positive(top - (y - h / 2)) +
               positive((y + h / 2) - bottom);
  c.x = clamp_into(x, left + w / 2, right - w / 2);
  c.y = clamp_into(y, top + h / 2, bottom - h / 2);
  return c;
}

// Whether two rectangles share more than an edge.
bool overlaps(const LogicalRect& a, const LogicalRect& b) {
  // Both sides are doubled to avoid halving the sizes. Widths 100 and 60 with centres 80 apart
  // compare 160 with 160, so rectangles that just touch do not overlap.
  return std::abs(a.x - b.x) * 2 < a.width + b.width && std::abs(a.y - b.y) * 2 < a.height + b.height;
}

}  // namespace

std::array<float, 2> logical_window_size(const vantrel_widgets::LayoutContext& window) {
  const float scale = window.scale > 0.0f ? window.scale : 1.0f;
  // The floor of 1 also keeps the conversions below from dividing by zero.
  return {std::max(window.width / scale, 1.0f), std::max(window.height / scale, 1.0f)};
}

vantrel_widgets::Rect to_normalised(const LogicalRect& r, std::array<float, 2> window) {
  // Normalised coordinates run from -1 to 1, hence the factor 2, and y changes sign. In an 800 by
  // 600 window, (200, -150, 400, 300) becomes (0.5, 0.5, 1, 1).
  return {2 * r.x / window[0], -2 * r.y / window[1], 2 * r.width / window[0], 2 * r.height / window[1]};
}

LogicalRect from_normalised(const vantrel_widgets::Rect& r, std::array<float, 2> window) {
  return {r.x * window[0] / 2, -r.y * window[1] / 2, r.width * window[0] / 2, r.height * window[1] / 2};
}

LogicalRect anchored_rect(const Anchored& p, const LogicalRect& a, std::array<float, 2> window,
                          std::span<const LogicalRect> keep_clear) {
  const std::array<float, 2> extent{a.width, a.height};
  const std::array<float, 2> maximum = p.max_size.value_or(window);
  const std::array<float, 2> room{window[0] - p.margins.left - p.margins.right,
                                  window[1] - p.margins.top - p.margins.bottom};
  std::array<float, 2> size{};
  // The order of the limits decides who wins: the maximum beats the minimum, but the minimum beats
  // the room. A minimum of 200 with a room of 150 stays 200 unless the maximum is smaller.
  for (int axis = 0; axis < 2; ++axis) {
    float s = p.preferred_size[axis] > 0.0f ? p.preferred_size[axis] : std::max(extent[axis], 1.0f);
    s = std::max(s, p.min_size[axis]);
    s = std::min(s, maximum[axis]);
    s = std::min(s, std::max(room[axis], p.min_size[axis]));
    size[axis] = s;
  }
  const Candidate preferred = place_on(p.side, p, a, size[0], size[1], window);
  const Candidate other = place_on(opposite(p.side), p, a, size[0], size[1], window);
  // Tests the clamped position, since moving an entry inside the margins can push it over a
  // rectangle to be kept clear.
  const auto covers = [&](const Candidate& c) {
    return std::any_of(keep_clear.begin(), keep_clear.end(),
                       [&](const LogicalRect& k) { return overlaps({c.x, c.y, size[0], size[1]}, k); });
  };
  const bool preferred_covers = covers(preferred), other_covers = covers(other);
  // Covering is compared first and overflow only when both sides cover or neither does; equal
  // overflow keeps the preferred side.
  const Candidate& chosen = preferred_covers != other_covers ? (preferred_covers ? other : preferred)
                            : preferred.overflow > other.overflow ? other
                                                                  : preferred;
  return {chosen.x, chosen.y, size[0], size[1]};
}

LogicalRect placement_rect(const OverlayPlacement& placement, const LogicalRect& anchor, std::array<float, 2> window,
                           std::span<const LogicalRect> keep_clear) {
  const float W = window[0], H = window[1];
  if (const auto* a = std::get_if<Anchored>(&placement)) return anchored_rect(*a, anchor, window, keep_clear);
  if (const auto* c = std::get_if<Centred>(&placement)) {
    return {c->offset[0], c->offset[1], std::max(c->size[0], 1.0f), std::max(c->size[1], 1.0f)};
  }
  if (const auto* in = std::get_if<Inset>(&placement)) {
    // In a window 800 wide, insets of 100 left and 50 right give edges -300 and 350, so the centre
    // is 25 and the width 650.
    const float left = -W / 2 + in->insets.left, right = W / 2 - in->insets.right;
    const float top = -H / 2 + in->insets.top, bottom = H / 2 - in->insets.bottom;
    return {(left + right) / 2, (top + bottom) / 2, std::max(right - left, 0.0f), std::max(bottom - top, 0.0f)};
  }
  if (const auto* e = std::get_if<EdgePanel>(&placement)) {
    // The cap is never below the default size: a default of 300 with a maximum of 0 limits a
    // requested 400 to 300, while a maximum of 500 lets it through.
    const float t = std::min(std::max(e->default_size, e->max_size), e->size.value_or(e->default_size));
    const bool vertical = e->side == PanelEdge::Left || e->side == PanelEdge::Right;
    const float length = std::max((vertical ? H : W) - e->insets[0] - e->insets[1], 1.0f);
    switch (e->side) {
      case PanelEdge::Left: return {-W / 2 + e->margin + t / 2, 0, t, length};
      case PanelEdge::Right: return {W / 2 - e->margin - t / 2, 0, t, length};
      case PanelEdge::Top: return {0, -H / 2 + e->margin + t / 2, length, t};
      case PanelEdge::Bottom: return {0, H / 2 - e->margin - t / 2, length, t};
    }
  }
  // A new alternative in OverlayPlacement needs its own branch above, or this std::get throws.
  return std::get<FixedRect>(placement).rect;
}

}  // namespace qim::vantrel_overlay::runtime
