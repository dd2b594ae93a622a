#include "vantrel_renderer/drawn_batches.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "base/fatal.h"
#include "vantrel_renderer/change_signature.h"
#include "vantrel_renderer/checked_index.h"
#include "vantrel_renderer/renderer.h"

namespace qim::vantrel_renderer {

namespace {

using FloatBox = std::array<float, 4>;  // left, top, right, bottom in pixels

std::int32_t to_px(float v) { return static_cast<std::int32_t>(std::clamp(v, -1.0e9f, 1.0e9f)); }

/// Pixel box of an NDC box on a W × H target, one pixel wider on every side
/// for edge ramps and rounding.
PixelBox pixel_box(const std::array<float, 4>& ndc, Vec2 translation, float W, float H) {
  if (!(ndc[0] <= ndc[2] && ndc[1] <= ndc[3])) return {};
  const float left = (ndc[0] + translation[0] + 1) * 0.5f * W, right = (ndc[2] + translation[0] + 1) * 0.5f * W;
  const float top = (1 - (ndc[3] + translation[1])) * 0.5f * H, bottom = (1 - (ndc[1] + translation[1])) * 0.5f * H;
  if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom))
    return {0, 0, static_cast<std::int32_t>(W), static_cast<std::int32_t>(H)};
  return {to_px(std::floor(left)) - 1, to_px(std::floor(top)) - 1, to_px(std::ceil(right)) + 1,
          to_px(std::ceil(bottom)) + 1};
}

/// The whole pixels at least `margin` inside a box of pixel edges.
PixelBox inside(const FloatBox& b, float margin) {
  if (!std::all_of(b.begin(), b.end(), [](float v) { return std::isfinite(v); })) return {};
  return {to_px(std::ceil(b[0] + margin)), to_px(std::ceil(b[1] + margin)), to_px(std::floor(b[2] - margin)),
          to_px(std::floor(b[3] - margin))};
}

FloatBox ndc_pixels(Vec2 centre, Vec2 size, float W, float H) {
  return {(centre[0] - size[0] / 2 + 1) * 0.5f * W, (1 - (centre[1] + size[1] / 2)) * 0.5f * H,
          (centre[0] + size[0] / 2 + 1) * 0.5f * W, (1 - (centre[1] - size[1] / 2)) * 0.5f * H};
}

FloatBox moved(FloatBox b, Vec2 by) { return {b[0] + by[0], b[1] + by[1], b[2] + by[0], b[3] + by[1]}; }

/// Where the transform entry's clip and bounds let draws through at full strength.
PixelBox full_strength_clip(const MeshTransform& e, const PixelBox& scissor) {
  const Vec4& r = e.viewport_clip_radius;
  const float corner = std::max({r[0], r[1], r[2], r[3], 0.0f});
  return scissor.intersected(inside(e.viewport_bounds, 0.0f)).intersected(inside(e.viewport_clip_rect, 2.0f + corner));
}

/// Where a batch of one plain filled rectangle paints its fill alone.
PixelBox uniform_area(const SceneBatch& b, const MeshTransform& e, const PixelBox& clip, float W, float H) {
  if (b.index_count != 0 || (b.images && !b.images->empty()) || !b.text_runs.empty() || !b.rounded_rects ||
      b.rounded_rects->size() != 1)
    return {};
  const ShapeDraw& s = b.rounded_rects->front();
  const bool rounded = s.radius[0] != 0 || s.radius[1] != 0 || s.radius[2] != 0 || s.radius[3] != 0;
  const bool shadow = s.shadow_sigma_spread[0] > 0 && s.shadow_color[3] > 0;
  if (s.route != 0 || s.paint_slot != 0 || rounded || shadow) return {};
  const Vec2 off = b.build_offset;
  const Vec2 to = e.geometry_translation_pixels;
  const FloatBox quad = moved(ndc_pixels({s.centre[0] + off[0], s.centre[1] + off[1]}, s.size, W, H), to);
  const bool finite = std::all_of(s.pixel_rect.begin(), s.pixel_rect.end(), [](float v) { return std::isfinite(v); });
  const FloatBox rect =
      finite ? moved(s.pixel_rect, {(off[0] + 1) * 0.5f * W + to[0], (1 - off[1]) * 0.5f * H + to[1]}) : quad;
  const float margin = 2.0f + std::max(s.border_width, 0.0f);
  PixelBox area = inside(quad, margin).intersected(inside(rect, margin)).intersected(clip);
  const ContentClip& c = b.content_clip;
  if (c.kind == ContentClipKind::Rect)
    area = area.intersected(inside(moved(ndc_pixels(c.centre, c.size, W, H), e.clip_translation_pixels), 2.0f));
  else if (c.kind != ContentClipKind::None)
    return {};
  return area.empty() ? PixelBox{} : area;
}

}  // namespace

std::vector<DrawnBatch> drawn_batches(const Renderer& r, const RenderPlan& plan) {
  const auto& batches = r.batches.batches();
  const auto& entries = r.transforms->entries();
  const float W = static_cast<float>(r.presentation.configuration.width);
  const float H = static_cast<float>(r.presentation.configuration.height);
  std::vector<DrawnBatch> drawn;
  drawn.reserve(plan.drawn.size());
  for (const PlanBatch& p : plan.drawn) {
    const SceneBatch& b = checked_at(batches, p.batch);
    if (b.transform_slot >= entries.size()) qim::fatal("transform slot out of range");
    const MeshTransform& entry = entries[b.transform_slot];
    // The content: the batch's build, scissor and the entry but for its move,
    // of which only how the clip moves against the geometry counts.
    SignatureBuilder sig;
    sig.u64(b.stamp).u32(p.scissor.x).u32(p.scissor.y).u32(p.scissor.width).u32(p.scissor.height);
    sig.f32(entry.clip_translation_pixels[0] - entry.geometry_translation_pixels[0]);
    sig.f32(entry.clip_translation_pixels[1] - entry.geometry_translation_pixels[1]);
    for (const Vec4* v : {&entry.viewport_clip_rect, &entry.viewport_clip_radius, &entry.viewport_bounds})
      for (float f : *v) sig.f32(f);
    const PixelBox scissor{static_cast<std::int32_t>(p.scissor.x), static_cast<std::int32_t>(p.scissor.y),
                           static_cast<std::int32_t>(p.scissor.x + p.scissor.width),
                           static_cast<std::int32_t>(p.scissor.y + p.scissor.height)};
    const PixelBox clip = full_strength_clip(entry, scissor);
    drawn.push_back({b.key, sig.finish(), entry.geometry_translation_pixels, p.run,
                     pixel_box(p.bounds, entry.translation_ndc, W, H).intersected(scissor), clip,
                     uniform_area(b, entry, clip, W, H)});
  }
  return drawn;
}

std::uint64_t frame_identity(const Renderer& r, const gpu::Texture& target, const std::array<double, 4>& clear) {
  const gpu::TextureDescriptor& d = target.descriptor();
  SignatureBuilder sig;
  sig.u64(reinterpret_cast<std::uintptr_t>(&target)).u32(d.size.width).u32(d.size.height);
  sig.u32(static_cast<std::uint32_t>(d.format));
  for (double c : clear) sig.u64(std::bit_cast<std::uint64_t>(c));
  sig.u64(r.glyphs->generation()).u64(r.images->page_generation()).u64(r.scene_reset_generation);
  sig.u64(r.batches.generation());
  return sig.finish();
}

}  // namespace qim::vantrel_renderer
