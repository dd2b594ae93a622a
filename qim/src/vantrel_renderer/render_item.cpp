#include "vantrel_renderer/render_item.h"

namespace qim::vantrel_renderer {

bool RetainedNodeKey::operator==(const RetainedNodeKey& o) const {
  if (kind != o.kind) return false;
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

bool draw_order_less(const RenderItem& a, std::size_t ia, const RenderItem& b, std::size_t ib) {
  if (a.layer != b.layer) return a.layer < b.layer;
  if (a.paint_order != b.paint_order) return a.paint_order < b.paint_order;
  return ia < ib;
}

}  // namespace qim::vantrel_renderer
