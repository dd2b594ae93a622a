#pragma once
// Intersections of clip records, shared by merging, translation and flattening.

#include <optional>

#include "vantrel_controller/scene_types.h"

namespace qim::vantrel_controller {

struct Corners {
  float min_x, min_y, max_x, max_y;
};

Corners clip_corners(const ClipRecord& clip);
/// `a` narrowed by `b`; a NaN comparison keeps `a`'s value; none when empty.
std::optional<Corners> intersect_corners(const Corners& a, const Corners& b);
/// The combined clip of two present clips: rectangle intersected, the rounded
/// rectangle of smaller area kept (the first's on a tie); none when empty.
std::optional<ClipRecord> intersect_clips(const ClipRecord& first, const ClipRecord& second);
/// Moves both centres of a present clip.
void move_clip(ClipRecord& clip, float dx, float dy);

}  // namespace qim::vantrel_controller
