#pragma once
// Packing the controller's scene for a frame, on the UI thread: the render
// items (shared, reused by identity while the scene generation holds), the
// accumulated transform offsets (updated incrementally while only transforms
// change) and the shared textures the images name.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "vantrel_renderer/runtime_renderer_render.h"

namespace qim::vantrel_renderer {

struct TransformChange {
  RetainedNodeKey key;
  std::uint64_t sequence = 0;
  Vec2 delta{};
};

/// What frame preparation reads of the window's controller and theme.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual bool layout_dirty() const = 0;
  virtual void ensure_layout() = 0;
  virtual bool full_rebuild_pending() const = 0;
  virtual std::uint64_t scene_generation() const = 0;
  virtual std::uint64_t transform_sequence() const = 0;
  virtual std::array<float, 2> viewport() const = 0;
  virtual float scale() const = 0;
  /// The most recent transform changes, in sequence order.
  virtual std::span<const TransformChange> transform_changes() const = 0;
  /// Builds (or reuses) the controller's scene and returns its items.
  virtual PreparedItems build_items() = 0;
  virtual std::array<float, 3> background_colour() const = 0;
};

/// Prepares the frame's scene and replaces `cache` with it.
PreparedScene frame_prepare_scene(std::optional<PreparedScene>& cache, SceneSource& source, Clock::time_point start);

}  // namespace qim::vantrel_renderer
