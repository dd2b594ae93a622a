/*
 * Compares and hashes the keys and clip records of render items, narrows a viewport by a chain of
 * clips, and orders items for drawing. The functions keep no state. A key's equality and its hash
 * read the same identifiers, so the two must change together. Floats compare by value, so a NaN in
 * a compared field makes a record differ even from itself.
 */
#include "vantrel_renderer/render_item.h"

#include <algorithm>
#include <cmath>

namespace qim::vantrel_renderer {

bool RetainedNodeKey::operator==(const RetainedNodeKey& o) const {
  if (kind != o.kind) return false;
  // Identifiers a kind leaves out may differ: with kind 1, ids {5, 0, 0} equal {5, 9, 9}.
  switch (kind) {
    case 1: return ids[0] == o.ids[0];
    case 3: return ids == o.ids;
    default: return ids[0] == o.ids[0] && ids[1] == o.ids[1];
  }
}

std::size_t RetainedNodeKeyHash::operator()(const RetainedNodeKey& k) const {
  // Hash only what equality compares.
  std::size_t h = std::hash<std::uint64_t>{}(k.kind);
  auto mix = [&](std::uint64_t v) { h ^= std::hash<std::uint64_t>{}(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix(k.ids[0]);
  if (k.kind != 1) mix(k.ids[1]);
  if (k.kind == 3) mix(k.ids[2]);
  return h;
}

bool ContentClip::operator==(const ContentClip& o) const {
  if (kind != o.kind) return false;
  switch (kind) {
    case ContentClipKind::Rect: return centre == o.centre && size == o.size;
    case ContentClipKind::Rounded:
      return rounded_centre == o.rounded_centre && rounded_size == o.rounded_size && radii == o.radii &&
             centre == o.centre && size == o.size;
    case ContentClipKind::None: return true;
  }
  return false;
}

bool ViewportRecord::operator==(const ViewportRecord& o) const {
  return rounded == o.rounded && clip_centre == o.clip_centre && clip_size == o.clip_size && radii == o.radii &&
         bounds_centre == o.bounds_centre && bounds_size == o.bounds_size;
}

ViewportRecord clip_chain_intersect(ViewportRecord v, const std::vector<ClipLink>& chain,
                                    const std::function<Vec2(const ClipLink&)>& offset_of) {
  for (const ClipLink& link : chain) {
    const Vec2 t = offset_of(link);
    const Vec2 bc{link.bounds_centre[0] + t[0], link.bounds_centre[1] + t[1]};
    float edges[2][2];  // per axis: lower, upper
    for (int a = 0; a < 2; ++a) {
      float lower = v.bounds_centre[a] - v.bounds_size[a] / 2, upper = v.bounds_centre[a] + v.bounds_size[a] / 2;
      const float l2 = bc[a] - link.bounds_size[a] / 2, u2 = bc[a] + link.bounds_size[a] / 2;
      // A NaN edge of the link is ignored; a NaN running edge takes the link's.
      if (!std::isnan(u2)) upper = std::isnan(upper) ? u2 : std::min(upper, u2);
      if (!std::isnan(l2)) lower = std::isnan(lower) ? l2 : std::max(lower, l2);
      edges[a][0] = lower;
      edges[a][1] = upper;
    }
    // Negated so that an axis with an edge still NaN counts as empty, as do edges that merely
    // touch. Returning here ends the walk, since no later link could widen the area again.
    if (!(edges[0][0] < edges[0][1]) || !(edges[1][0] < edges[1][1])) {
      ViewportRecord empty;
      empty.rounded = 0;
      empty.clip_centre = {0, 0};
      empty.clip_size = {0, 0};
      empty.radii = {};
      empty.bounds_centre = {0, 0};
      empty.bounds_size = {0, 0};
      return empty;
    }
    // Bounds from -1 to 1 and a link from 0.5 to 1.5 leave 0.5 to 1: centre 0.75, size 0.5.
    for (int a = 0; a < 2; ++a) {
      v.bounds_centre[a] = (edges[a][0] + edges[a][1]) / 2;
      v.bounds_size[a] = edges[a][1] - edges[a][0];
    }
    if (link.rounded) {
      const Vec2 cc{link.clip_centre[0] + t[0], link.clip_centre[1] + t[1]};
      // The record holds one rounded clip: of several, the one of smallest area stays, and on
      // equal areas the earlier one. The bounds are narrowed by every link regardless.
      const bool take = !(v.rounded & 1u) || std::abs(link.clip_size[0] * link.clip_size[1]) <
                                                  std::abs(v.clip_size[0] * v.clip_size[1]);
      if (take) {
        v.rounded = 1;
        v.clip_centre = cc;
        v.clip_size = link.clip_size;
        v.radii = link.radii;
      }
    }
  }
  return v;
}

bool draw_order_less(const RenderItem& a, std::size_t ia, const RenderItem& b, std::size_t ib) {
  if (a.layer != b.layer) return a.layer < b.layer;
  if (a.paint_order != b.paint_order) return a.paint_order < b.paint_order;
  // Positions within one list differ, so no two items tie and even an unstable sort gives one
  // result.
  return ia < ib;
}

}  // namespace qim::vantrel_renderer
