/*
 * Turns clip records into corner form, narrows one by the other and turns the result back into
 * centre and size, so that overlap is a plain comparison of edges. Rounding is settled separately
 * from the rectangle, and moving a record shifts both of its centres by the same offset.
 */
#include "vantrel_controller/clip_math.h"

#include <cmath>

namespace qim::vantrel_controller {

Corners clip_corners(const ClipRecord& c) {
  return Corners{c.centre[0] - c.size[0] * 0.5f, c.centre[1] - c.size[1] * 0.5f, c.centre[0] + c.size[0] * 0.5f,
                 c.centre[1] + c.size[1] * 0.5f};
}

std::optional<Corners> intersect_corners(const Corners& a, const Corners& b) {
  Corners r = a;
  if (b.max_x < r.max_x) r.max_x = b.max_x;
  if (b.max_y < r.max_y) r.max_y = b.max_y;
  if (b.min_x > r.min_x) r.min_x = b.min_x;
  if (b.min_y > r.min_y) r.min_y = b.min_y;
  // The negated comparisons reject NaN edges as well as empty ranges. Rectangles that merely
  // touch, such as 0 to 2 and 2 to 4, give min 2 and max 2 and so no overlap.
  if (!(r.min_x < r.max_x) || !(r.min_y < r.max_y)) return std::nullopt;
  return r;
}

std::optional<ClipRecord> intersect_clips(const ClipRecord& first, const ClipRecord& second) {
  auto r = intersect_corners(clip_corners(first), clip_corners(second));
  if (!r) return std::nullopt;
  ClipRecord out = first;
  out.centre = {(r->min_x + r->max_x) * 0.5f, (r->min_y + r->max_y) * 0.5f};
  out.size = {r->max_x - r->min_x, r->max_y - r->min_y};
  const bool a_round = first.kind == ClipKind::Rounded;
  const bool b_round = second.kind == ClipKind::Rounded;
  if (a_round && b_round) {
    const float area_a = std::fabs(first.rounded_size[0] * first.rounded_size[1]);
    const float area_b = std::fabs(second.rounded_size[0] * second.rounded_size[1]);
    // Rounded sizes 4 by 4 and 3 by 3 compare as 9 < 16, so the second's rounding replaces the
    // first's.
    if (area_b < area_a) {
      out.rounded_centre = second.rounded_centre;
      out.rounded_size = second.rounded_size;
      out.radii = second.radii;
    }
  } else if (b_round) {
    out.rounded_centre = second.rounded_centre;
    out.rounded_size = second.rounded_size;
    out.radii = second.radii;
  }
  out.kind = (a_round || b_round) ? ClipKind::Rounded : ClipKind::Rect;
  if (out.kind == ClipKind::Rect) {
    out.rounded_centre = {};
    out.rounded_size = {};
    out.radii = {};
  }
  return out;
}

void move_clip(ClipRecord& clip, float dx, float dy) {
  if (!clip.present()) return;
  clip.centre[0] += dx;
  clip.centre[1] += dy;
  clip.rounded_centre[0] += dx;
  clip.rounded_centre[1] += dy;
}

}  // namespace qim::vantrel_controller
