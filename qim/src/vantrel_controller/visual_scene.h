#pragma once
// The controller's drawable output for one window: a flat list of batches in
// drawing order, each one draw fragment with its translations resolved and its
// clip intersected with its root's bounds, plus one range per batch telling the
// renderer where the batch's primitives start in the frame's totals. Batches
// share the retained scenes' payloads; building a scene copies no geometry.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "vantrel_controller/scene_types.h"

namespace qim::vantrel_controller {

/// The payloads stay in the coordinates their widget drew them in (relative to
/// the widget's centre, box shapes in pixels relative to it); `origin` says
/// where that centre is now, in window units and in window pixels (top-left
/// origin, y down), translations included. Clips are in window units.
struct SceneBatch {
  SharedKeys translation_keys;  // absent when the fragment moves with no key
  std::shared_ptr<const std::vector<ImagePrimitive>> images;
  std::shared_ptr<const std::vector<BoxPrimitive>> rounded_rects;
  std::shared_ptr<const std::vector<TextPrimitive>> text_runs;
  SharedClipLevels clip_levels;  // built for this batch, offsets resolved; never null once pushed
  std::uint64_t fragment_key = 0;
  std::uint64_t source_version = 0;
  std::uint64_t index = 0;  // position in the batch list
  std::uint64_t group = 0;  // consecutive batches the renderer may draw together
  std::uint64_t range = 0;  // position of its SceneRange
  std::array<float, 2> key_offset{};  // summed translation of its keys (window units)
  std::array<float, 2> origin_ndc{};  // fragment origin plus the scene offset
  Offset4 origin{};                    // ... plus the key translations, both units
  std::shared_ptr<const Mesh> mesh;
  std::int32_t z = 0;
  float opacity = 1.0f;
  ClipRecord outer_clip;
  ClipRecord inner_clip;
  ClipRecord clip;  // the effective clip: always Rect or Rounded
  std::uint8_t clip_mode = 0;
  std::uint8_t layer_flag = 0;

  std::uint32_t vertex_count() const;
  std::uint32_t index_count() const;
  std::uint32_t image_count() const;
  std::uint32_t rect_count() const;
  std::uint32_t text_count() const;
};

/// Where a batch's primitives start in the frame totals, and how many it has.
struct SceneRange {
  struct Span {
    std::uint32_t start = 0;
    std::uint32_t count = 0;
    bool operator==(const Span&) const = default;
  };
  std::uint64_t range = 0;
  std::uint64_t batch = 0;
  std::uint64_t group = 0;
  Span vertices, indices, images, rounded_rects, text_runs;
  std::int32_t z = 0;
  ClipRecord clip;
  std::uint8_t clip_mode = 0;
  std::uint8_t layer_flag = 0;
};

struct SceneTotals {
  std::uint32_t vertices = 0, indices = 0, images = 0, rounded_rects = 0, text_runs = 0;
  bool operator==(const SceneTotals&) const = default;
};

struct VisualScene {
  std::vector<SceneRange> ranges;
  std::vector<SceneBatch> batches;
  SceneTotals totals;  // saturating sums over the pushed batches
  /// Names this batch list among every list of the process: a new number
  /// each time a list is built anew, kept while its batches take new
  /// drawings in place; 0 for a list no builder named.
  std::uint64_t list_serial = 0;
  /// How many times the list took new drawings in place, and the batches
  /// (their indices) the latest of those changed.
  std::uint64_t patch_serial = 0;
  std::vector<std::size_t> patched;
};

/// A number no batch list of the process had.
std::uint64_t visual_scene_new_serial();

/// Appends a batch and its range; a batch that draws nothing is dropped.
void visual_scene_push_batch(VisualScene& scene, SceneBatch batch);
/// Counts every range's start and the totals again from the batches, as
/// pushing them in their order counts them; for batches given other payloads
/// in place.
void visual_scene_recount(VisualScene& scene);

}  // namespace qim::vantrel_controller
