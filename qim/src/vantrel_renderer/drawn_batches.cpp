#include "vantrel_renderer/drawn_batches.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "base/fatal.h"
#include "vantrel_renderer/change_signature.h"
#include "vantrel_renderer/checked_index.h"
#include "vantrel_renderer/renderer.h"

namespace qim::vantrel_renderer {

namespace {

/// Pixel box of an NDC box on a W × H target, one pixel wider on every side
/// for edge ramps and rounding.
PixelBox pixel_box(const std::array<float, 4>& ndc, Vec2 translation, float W, float H) {
  if (!(ndc[0] <= ndc[2] && ndc[1] <= ndc[3])) return {};
  auto clamp_px = [](float v) { return static_cast<std::int32_t>(std::clamp(v, -1.0e9f, 1.0e9f)); };
  const float left = (ndc[0] + translation[0] + 1) * 0.5f * W, right = (ndc[2] + translation[0] + 1) * 0.5f * W;
  const float top = (1 - (ndc[3] + translation[1])) * 0.5f * H, bottom = (1 - (ndc[1] + translation[1])) * 0.5f * H;
  if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom))
    return {0, 0, static_cast<std::int32_t>(W), static_cast<std::int32_t>(H)};
  return {clamp_px(std::floor(left)) - 1, clamp_px(std::floor(top)) - 1, clamp_px(std::ceil(right)) + 1,
          clamp_px(std::ceil(bottom)) + 1};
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
    SignatureBuilder sig;
    sig.u64(b.stamp).u32(p.scissor.x).u32(p.scissor.y).u32(p.scissor.width).u32(p.scissor.height);
    std::array<std::uint32_t, sizeof(MeshTransform) / 4> words;
    std::memcpy(words.data(), &entry, sizeof(MeshTransform));
    for (std::uint32_t w : words) sig.u32(w);
    const PixelBox scissor{static_cast<std::int32_t>(p.scissor.x), static_cast<std::int32_t>(p.scissor.y),
                           static_cast<std::int32_t>(p.scissor.x + p.scissor.width),
                           static_cast<std::int32_t>(p.scissor.y + p.scissor.height)};
    drawn.push_back({b.key, sig.finish(), p.run, pixel_box(p.bounds, entry.translation_ndc, W, H).intersected(scissor)});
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
