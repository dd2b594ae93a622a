#pragma once
// What each batch of the current plan draws this frame, for frame damage:
// its identity (content build, transform entry, scissor) and the pixel box
// its geometry covers once moved by its transform.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gpu/gpu.h"
#include "vantrel_renderer/frame_damage.h"

namespace qim::vantrel_renderer {

struct Renderer;
struct RenderPlan;

std::vector<DrawnBatch> drawn_batches(const Renderer& renderer, const RenderPlan& plan);

/// Everything that, changed, makes the kept frame useless: the target
/// texture, its size and format, the clear colour and the atlases.
std::uint64_t frame_identity(const Renderer& renderer, const gpu::Texture& target, const std::array<double, 4>& clear);

}  // namespace qim::vantrel_renderer
