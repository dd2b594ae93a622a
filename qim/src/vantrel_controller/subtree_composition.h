#pragma once
// Where each child's part of a composed subtree scene lies, so that a change
// below one child re-merges that child's part alone: the other children's
// fragments stay where they are, with whatever scrolls and moves were applied
// to them in place since.

#include <cstdint>
#include <vector>

#include "vantrel_controller/scene_merge.h"

namespace qim::vantrel_controller {

struct ComposedPart {
  std::uint64_t child = 0;
  MergeContext context;
  std::size_t node_start = 0, node_count = 0;
  std::size_t fragment_start = 0, fragment_count = 0;
  std::size_t translation_count = 0;  // keys the child's scene brought
};

struct SubtreeComposition {
  bool valid = false;  // false until a full composition records the parts
  MergeContext own;    // how the widget's own scene was merged first
  std::vector<ComposedPart> children;
};

/// Merges `source` into `target` in place of the part it replaces. False, with
/// `target` untouched, when the result would not have the part's shape (other
/// node or fragment counts, keys or parents): then the caller composes anew.
bool retained_scene_splice(RetainedScene& target, const ComposedPart& part, const RetainedScene& source,
                           MergeCounts& counts);

}  // namespace qim::vantrel_controller
