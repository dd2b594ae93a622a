#pragma once
// Records render plan steps into one render pass, setting pipelines,
// scissors, buffers and textures only when they change.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gpu/gpu.h"
#include "vantrel_renderer/frame_damage.h"

namespace qim::vantrel_renderer {

struct Renderer;
struct RenderPlan;

struct EncodeStats {
  std::uint64_t mesh_draws = 0, solid_rect_draws = 0, rounded_rect_draws = 0, image_draws = 0, text_draws = 0;
  std::uint64_t pipeline_changes = 0, scissor_changes = 0, bind_group_changes = 0, vertex_buffer_changes = 0,
                index_buffer_changes = 0;
  EncodeStats& operator+=(const EncodeStats& o);
  bool operator==(const EncodeStats&) const = default;
};

/// Where each step and each batch of a plan draws this frame, so a pass
/// limited to an area leaves out what draws nothing inside it.
struct DrawCulling {
  std::vector<PixelBox> steps;                  // one per plan step
  const std::vector<DrawnBatch>* batches = nullptr;  // one per entry of the plan's `drawn`
};

/// Where opaque paint covers a pass's area, or most of it: what the pass
/// would draw before `instance` of `step` (the clear too) is hidden in `box`.
struct PassCover {
  std::uint64_t step = 0;      // the step where the covering paint starts
  std::uint32_t instance = 0;  // its first instance in that step's buffer (rectangles)
  PixelBox box;                // the part of the area covered
};

/// Where to start a pass over `area`: the last batch of the plan, in draw
/// order, that paints one opaque colour over all of it as a rectangle
/// instance; or the batches above it whose opaque paint (a row of cells in
/// their colours, each row a batch) covers all of the area, or at least half
/// of it in one rectangle, from the first of them in the plan. None when
/// neither is found (or `drawn` does not describe the plan). With
/// `whole_only`, only paint over all of the area.
std::optional<PassCover> pass_cover(const RenderPlan& plan, const std::vector<DrawnBatch>& drawn, const PixelBox& area,
                                    bool whole_only = false);

/// Encodes steps [first_step, end_step) of `plan` into a pass on `target`;
/// `clear` absent loads what the target holds; `area` set limits the pass,
/// and with `culling` steps and batches drawing nothing inside it are left
/// out. With `cover` (whose box is `area`) the pass starts where its covering
/// paint does: neither the clear nor anything encoded before it is drawn.
EncodeStats encode_frame_pass(Renderer& renderer, gpu::CommandEncoder& encoder,
                              const std::shared_ptr<gpu::TextureView>& target, const RenderPlan& plan,
                              std::uint64_t first_step, std::uint64_t end_step,
                              std::optional<std::array<double, 4>> clear,
                              std::optional<gpu::PixelArea> area = std::nullopt,
                              const DrawCulling* culling = nullptr, std::optional<PassCover> cover = std::nullopt);

}  // namespace qim::vantrel_renderer
