#pragma once
// Merging one retained scene into another under a context (parent node,
// wrapper key, z floor, clip, opacity), and clipping single fragments.

#include <cstdint>
#include <optional>

#include "vantrel_controller/retained_scene.h"

namespace qim::vantrel_controller {

class VantrelController;

struct MergeContext {
  std::optional<std::size_t> parent;
  TranslationKey wrapper_key;  // kind kNone: no wrapper node
  std::optional<std::int32_t> z_floor;
  ClipRecord clip;
  float opacity = 1.0f;
  /// Below a translation: the clip becomes the fragments' outer clip instead of being baked in.
  bool under_translation = false;
  bool operator==(const MergeContext&) const = default;
};

struct MergeCounts {
  std::uint64_t nodes = 0, node_capacity = 0, fragments = 0, fragment_capacity = 0;
};

/// Appends the source's nodes and fragments to the target; payloads are shared.
MergeCounts retained_scene_merge(RetainedScene& target, const RetainedScene& source, const MergeContext& context);
/// The fragment clipped by a present context clip, or none when nothing of it remains.
std::optional<DrawFragment> draw_fragment_clip(const DrawFragment& fragment, const ClipRecord& context_clip);
/// Clips the fragment itself; false when nothing of it remains (then it is unchanged or partly changed).
bool clip_fragment_in_place(DrawFragment& fragment, const ClipRecord& context_clip);
/// The clip a parent imposes on one child (window coordinates).
ClipRecord controller_child_clip(VantrelController& c, std::uint64_t parent, std::uint64_t child);
/// Adds a merge to the activity record when metrics are on.
void controller_count_merge(VantrelController& c, const MergeCounts& counts);

}  // namespace qim::vantrel_controller
