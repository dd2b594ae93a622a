#pragma once
// What a full plan build and an in-place update of the plan place alike:
// a batch's content clip, its shapes' lists and instances, and its glyph
// instances (made again only when the batch's plan cache no longer holds).

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "vantrel_renderer/gpu_records.h"
#include "vantrel_renderer/render_item.h"

namespace qim::vantrel_renderer {

struct Renderer;
struct SceneBatch;
struct BatchPlanCache;

namespace plan_parts {

/// Grows a box of NDC points.
struct NdcBox {
  std::array<float, 4> box{INFINITY, INFINITY, -INFINITY, -INFINITY};
  void add(Vec2 p) {
    box[0] = std::min(box[0], p[0]);
    box[1] = std::min(box[1], p[1]);
    box[2] = std::max(box[2], p[0]);
    box[3] = std::max(box[3], p[1]);
  }
};

/// A batch's content clip in pixels.
struct Clip {
  Vec4 rect;
  Vec4 radius;
  std::uint8_t rectangular;
};

Clip batch_clip(const ContentClip& c, float w, float h);

/// The rect list (a plan kind) a shape is drawn from, and its ranges' rectangular-clip flag.
struct ShapeList {
  int list = 0;
  std::uint8_t flag = 0;
  bool operator==(const ShapeList&) const = default;
};
ShapeList shape_list(const ShapeDraw& s, const Clip& clip);

/// A shape's instance, for batch `b` on a `w` × `h` surface.
RoundedRectInstance shape_instance(const ShapeDraw& s, const SceneBatch& b, const Clip& clip, float w, float h);

/// Whether the batch draws a mesh of its own.
bool draws_mesh(const SceneBatch& b);

/// Whether some run of the batch has a decorated span (underlines).
bool underlines_text(const SceneBatch& b);

/// The batch's glyph instances, made again when its plan cache is missing,
/// made for other atlas coordinates or no longer covers its view.
const BatchPlanCache& text_instances(Renderer& r, std::size_t index, const Clip& clip, float w, float h, bool metrics);

/// Whether the batch's plan cache still serves (what text_instances reuses).
bool text_instances_current(const Renderer& r, const SceneBatch& b);

}  // namespace plan_parts
}  // namespace qim::vantrel_renderer
