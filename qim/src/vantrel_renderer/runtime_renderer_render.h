#pragma once
// One frame of one window: sync the prepared scene into batches and
// transforms, plan (or reuse the retained plan), acquire, encode, submit,
// present, and report what happened.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "vantrel_renderer/frame_damage.h"
#include "vantrel_renderer/interop/device_health.h"
#include "vantrel_renderer/interop/textures.h"
#include "vantrel_renderer/render_item.h"

namespace qim::vantrel_renderer {

struct Renderer;

using Clock = std::chrono::steady_clock;

struct PreparedScene {
  Clock::time_point frame_start{};
  std::shared_ptr<const PreparedItems> items;
  std::shared_ptr<const interop::ExternalTextureMap> textures;
  std::uint64_t texture_generation = 0;  // of the shared texture registry when resolved
  std::shared_ptr<const TransformOffsetMap> offsets;
  std::uint64_t scene_generation = 0;
  std::uint64_t transform_sequence = 0;
  std::array<float, 2> viewport{};  // physical pixels
  float scale = 1.0f;
  std::array<float, 3> clear_colour{};
};

struct SurfaceFrameKey {
  std::uint64_t window = 0, surface_generation = 0, viewport_generation = 0;
  bool operator==(const SurfaceFrameKey&) const = default;
};

struct RenderFrameRequest {
  PreparedScene scene;
  std::uint64_t idle_generation = 0;
  std::uint64_t scene_reset_generation = 0;
  bool interactive = false;
  bool replay = false;
  SurfaceFrameKey key;
  /// Where the surface keeps its frames: the frame is drawn within these
  /// boxes alone (none: whole) and the rest of the surface is left as it
  /// was (the next frame is then drawn whole), for a caller that reads back
  /// only part of a frame.
  std::vector<PixelBox> only_within;
};

/// What a frame was: its key, the scene it drew and whether it replayed.
struct FrameRecord {
  SurfaceFrameKey key;
  std::uint64_t scene_generation = 0;
  std::uint64_t transform_sequence = 0;
  bool replay = false;
  bool operator==(const FrameRecord&) const = default;
};

/// Frames presented to one window surface in a row.
struct FrameSequence {
  std::uint64_t id = 0;
  std::uint64_t frames_presented = 0;
  std::optional<Clock::time_point> first_presented;
  std::optional<Clock::time_point> last_presented;
};

/// The next value of the process-wide id counter (first value 1), shared with the runtime.
std::uint64_t next_render_id();

enum class FrameOutcome : std::uint8_t { Presented = 0, PresentedSuboptimal = 1, SurfaceOutdated = 2, Lost = 3, Skipped = 4 };

struct RenderFrameReport {
  std::optional<SurfaceFrameKey> last_rendered;
  std::optional<SurfaceFrameKey> last_presented;
  std::array<float, 3> viewport{};  // width, height, scale
  Clock::duration queue_wait{};
  Clock::duration sync_time{};
  Clock::duration render_time{};
  FrameSequence sequence;
  std::optional<FrameRecord> last_frame;
  std::optional<FrameRecord> last_presented_frame;
  std::uint64_t batches = 0;
  /// The surface's totals after this frame (see gpu::Surface::present_totals).
  std::uint64_t presented_pixels = 0, window_pixels = 0;
  FrameOutcome outcome = FrameOutcome::Skipped;
};

/// The frame's report, or the recorded loss when the device was lost before the frame.
std::variant<RenderFrameReport, interop::DeviceLossRecord> renderer_render_frame(Renderer& renderer,
                                                                                  RenderFrameRequest request);

/// Resizes the surface (a zero size warns and keeps the current one); every batch is rebuilt next frame.
void renderer_resize_surface(Renderer& renderer, std::uint32_t width, std::uint32_t height);

/// The clear colour as the pass uses it: clamped, encoded for a non-sRGB view, alpha 1.
std::array<double, 4> clear_colour_for_target(std::array<float, 3> colour, bool view_is_srgb);

}  // namespace qim::vantrel_renderer
