#include "vantrel_renderer/text_view.h"

#include <algorithm>

#include "vantrel_renderer/scene_batches.h"

namespace qim::vantrel_renderer {

bool box_empty(const ViewBox& b) { return !(b[0] <= b[2]) || !(b[1] <= b[3]); }

ViewBox text_view(const MeshTransform& entry, const ViewBox& clip) {
  const Vec4& c = entry.viewport_clip_rect;
  const Vec4& v = entry.viewport_bounds;
  // The viewport stays where it is on the window while the transform moves
  // the geometry under it: brought back by that move, it is in the batch's pixels.
  const float dx = entry.geometry_translation_pixels[0], dy = entry.geometry_translation_pixels[1];
  return {std::max({c[0] - dx, v[0] - dx, clip[0]}), std::max({c[1] - dy, v[1] - dy, clip[1]}),
          std::min({c[2] - dx, v[2] - dx, clip[2]}), std::min({c[3] - dy, v[3] - dy, clip[3]})};
}

ViewBox text_made_box(const ViewBox& view) {
  if (box_empty(view)) return view;
  const float m = std::max(view[2] - view[0], view[3] - view[1]);
  return {view[0] - m, view[1] - m, view[2] + m, view[3] + m};
}

bool view_within(const ViewBox& view, const ViewBox& made) {
  if (box_empty(view)) return true;  // nothing shows: nothing can be missing
  if (box_empty(made)) return false;
  return view[0] >= made[0] && view[1] >= made[1] && view[2] <= made[2] && view[3] <= made[3];
}

bool text_cache_covers(const BatchPlanCache& cache, const MeshTransform& entry) {
  if (!cache.made_box) return true;  // every glyph was made
  return view_within(text_view(entry, cache.clip_box), *cache.made_box);
}

bool text_views_outgrown(const std::vector<SceneBatch>& batches, const std::vector<MeshTransform>& entries) {
  for (const SceneBatch& b : batches) {
    if (!b.plan_cache || !b.plan_cache->made_box) continue;
    if (b.transform_slot >= entries.size() || !text_cache_covers(*b.plan_cache, entries[b.transform_slot])) return true;
  }
  return false;
}

}  // namespace qim::vantrel_renderer
