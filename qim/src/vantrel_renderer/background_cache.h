#pragma once
// The stationary scroll background: while a view scrolls, the part of the
// frame drawn before the scrolling content is kept in an off-screen texture,
// redrawn only when its signature changes, and copied under the rest.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gpu/gpu.h"
#include "vantrel_renderer/frame_damage.h"
#include "vantrel_renderer/render_item.h"

namespace qim::vantrel_renderer {

struct Renderer;
struct RenderPlan;
struct EncodeStats;

struct StationaryBackgroundCache {
  bool valid = false;
  RetainedNodeKey key;
  std::uint64_t signature = 0;
  std::uint64_t prefix = 0;  // plan steps the texture holds, as `signature` describes them
  std::uint64_t scene_generation = 0;  // of the scene `signature` was made for
  std::shared_ptr<gpu::Texture> texture;
  std::shared_ptr<gpu::TextureView> view;
  // Memo of the last content signature.
  std::uint64_t memo_plan = 0;
  std::uint64_t memo_prefix = 0;
  std::uint64_t memo_signature = 0;
  bool memo_set = false;
  /// Where the texture may not hold the background its signature names:
  /// boxes a frame drew straight into the frame texture, leaving the
  /// background there as it was. Drawn again there before it is next copied.
  std::vector<PixelBox> stale;
  /// What `stale` becomes once the frame encoded last is submitted.
  std::vector<PixelBox> stale_encoded;
};

struct BackgroundDecision {
  std::uint64_t prefix = 0;  // plan steps drawn into the background
  std::uint64_t signature = 0;
  bool needs_refresh = false;
  /// The texture holds the background of the frame shown last, so a frame
  /// drawn as damage on that one needs only its damaged boxes drawn again.
  bool holds_last_frame = false;
  std::uint64_t scene_generation = 0;  // of the scene the signature describes
};

/// After a scene sync that kept the plan and rebuilt `rebuilt` (ascending
/// batch indices): whether the steps the valid background holds draw what
/// they drew, their batches none of those and their transforms unmoved.
bool background_steps_kept(const Renderer& renderer, const std::vector<std::uint32_t>& rebuilt);

/// Before acquiring: whether the cache applies this frame and must be redrawn.
std::optional<BackgroundDecision> background_cache_prepare(Renderer& renderer, const RenderPlan& plan,
                                                           const std::array<double, 4>& clear);

/// Records the frame: one pass, or background (when refreshed), copy and the
/// rest on top. Where a background that held the last frame's would be
/// refreshed only in the damage's boxes, those boxes are drawn whole into the
/// frame instead and the background is left stale there (`stale_encoded`).
/// Stale boxes are drawn again before the background is copied from. With
/// `damage` set the last frame's pixels are in
/// `last_frame`: those the damage moves are copied to their new place in the
/// frame texture, the others to where they were (nothing, when it is the
/// frame texture itself), then only the damage's boxes are drawn again
/// (none: nothing is). A move needs `last_frame` to be another texture.
EncodeStats frame_encode(Renderer& renderer, gpu::CommandEncoder& encoder,
                         const std::shared_ptr<gpu::TextureView>& frame_view,
                         const std::shared_ptr<gpu::Texture>& frame_texture, const RenderPlan& plan,
                         const std::array<double, 4>& clear, const std::optional<BackgroundDecision>& decision,
                         const std::optional<Damage>& damage = std::nullopt,
                         const std::shared_ptr<gpu::Texture>& last_frame = nullptr);

/// The scene batch a plan step draws.
std::uint64_t plan_step_batch(const RenderPlan& plan, std::uint64_t step);

}  // namespace qim::vantrel_renderer
