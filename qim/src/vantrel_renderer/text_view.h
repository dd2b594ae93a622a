#pragma once
// The view a batch's text is seen through: the part of the batch's own
// pixels (before its transform moves them) that its viewport's clip and
// bounds and its content clip let show. A long text scrolled in a small
// viewport (a title far wider than its field) has its glyph instances made
// only for that view grown by a margin; the instances hold while the view
// stays inside that box, and are made again once a scroll, a moved clip or
// a resize takes it out.

#include <array>
#include <vector>

#include "vantrel_renderer/gpu_records.h"

namespace qim::vantrel_renderer {

struct BatchPlanCache;
struct SceneBatch;

/// Left, top, right, bottom in pixels; empty when left > right or top > bottom.
using ViewBox = std::array<float, 4>;

bool box_empty(const ViewBox& b);

/// What `entry`'s viewport clip and bounds let show of its batch's own
/// pixels, cut by `clip` (the batch's content clip, pixels).
ViewBox text_view(const MeshTransform& entry, const ViewBox& clip);

/// The box whose glyphs are made for `view`: grown by its larger side on
/// every side, so a scroll of up to a view's size keeps the instances.
ViewBox text_made_box(const ViewBox& view);

/// Whether glyph instances made for `made` hold every glyph `view` shows.
bool view_within(const ViewBox& view, const ViewBox& made);

/// Whether `cache`'s instances still draw all that its batch shows under `entry`.
bool text_cache_covers(const BatchPlanCache& cache, const MeshTransform& entry);

/// Whether some batch's glyph instances no longer cover what its transform
/// entry (in `entries`, by its slot) now lets show: the plan must be built again.
bool text_views_outgrown(const std::vector<SceneBatch>& batches, const std::vector<MeshTransform>& entries);

}  // namespace qim::vantrel_renderer
