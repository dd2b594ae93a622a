/*
 * Draws a busy spinner as ring segments, four vertices and two triangles each, straight into the
 * list's shared vertex and index buffers. The animation is a pure function of elapsed time:
 * paint_spinner_dots takes it from a process-wide clock, so spinners drawn that way share one
 * start, and paint_spinner_dots_at turns it into a brightness for each segment.
 */
#include "vantrel_widgets/painting/spinner_dots.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qim::vantrel_widgets {

double animation_seconds() {
  static const auto start = std::chrono::steady_clock::now();
  const auto now = std::chrono::steady_clock::now();
  return now < start ? 0.0 : std::chrono::duration<double>(now - start).count();
}

void paint_spinner_dots(const SpinnerStyle& spinner, DisplayList& list, const Rect& rect, const LayoutContext& ctx) {
  paint_spinner_dots_at(spinner, list, rect, ctx, animation_seconds());
}

void paint_spinner_dots_at(const SpinnerStyle& spinner, DisplayList& list, const Rect& rect, const LayoutContext& ctx,
                           double elapsed_seconds) {
  const std::uint64_t n = spinner.dot_count;
  if (n == 0) return;
  const float px_x = 0.5f * std::max(ctx.width, 1.0f), px_y = 0.5f * std::max(ctx.height, 1.0f);
  // Compared in physical pixels, so the ring stays round in a window that is not square.
  const float diameter =
      std::max(std::min({spinner.size * ctx.scale, rect.width * px_x, rect.height * px_y}), 0.0f);
  const float half_w = diameter * 0.5f / px_x, half_h = diameter * 0.5f / px_y;
  float cx = rect.x, cy = rect.y;
  if (spinner.horizontal_anchor == 0) cx = rect.min_x() + half_w;
  else if (spinner.horizontal_anchor == 1 || spinner.horizontal_anchor == 4) cx = rect.max_x() - half_w;
  if (spinner.vertical_anchor == 0 || spinner.vertical_anchor == 1) cy = rect.max_y() - half_h;
  else if (spinner.vertical_anchor == 3) cy = rect.min_y() + half_h;

  // A floor from the dot size keeps small rings open. The default style at scale 1 in a large
  // enough rect gives max(4.84, 5.625) = 5.625, and an inner radius of max(1.125, 1.6875) =
  // 1.6875.
  const float outer = std::max(diameter * 0.5f * spinner.ring_factor, 1.25f * spinner.dot_size * ctx.scale);
  const float inner = std::max(outer - spinner.dot_size * ctx.scale, 0.3f * outer);
  // At least 0.016 s, so a zero period cannot divide by zero.
  const double period = std::max(std::chrono::duration<double>(spinner.period).count(), 0.016);
  const double phase = std::max(elapsed_seconds, 0.0) / period;
  const double count = static_cast<double>(n);
  const double tail = std::max(0.58 * count, 3.0);
  // Each segment fills 72% of its slot: 21.6 of 30 degrees with twelve dots.
  const double span = 0.72 * 2.0 * std::numbers::pi / count;

  for (std::uint64_t i = 0; i < n; ++i) {
    // Stops before a segment that would not fit whole; those already added stay.
    if (list.vertices.size() + 4 > 65536) break;  // 16-bit indices address at most this many
    const double centre = static_cast<double>(i) / count * 2.0 * std::numbers::pi - std::numbers::pi / 2.0;
    // Steps since the head passed this dot, wrapped into the ring. With twelve dots at phase 2,
    // dot 1 gives 1 and dot 3 gives -1, which becomes 11 and lies beyond the 6.96 step tail.
    double d = std::fmod(phase - static_cast<double>(i), count);
    if (d < 0) d += count;
    const float t = static_cast<float>(std::clamp(1.0 - d / tail, 0.0, 1.0));
    // Squaring makes the tail fade faster than linearly: one step behind the head, t is about 0.86
    // and the weight 0.73.
    const float m = std::min(t * t, 1.0f);
    Rgba colour;
    for (int c = 0; c < 4; ++c) colour[c] = spinner.dim_colour[c] + m * (spinner.bright_colour[c] - spinner.dim_colour[c]);
    const auto base = static_cast<std::uint16_t>(list.vertices.size());
    // Angles run clockwise from the top: y grows upwards, so the sine is negated.
    for (const auto& [radius, angle] : {std::pair{inner, centre - span / 2}, std::pair{outer, centre - span / 2},
                                        std::pair{outer, centre + span / 2}, std::pair{inner, centre + span / 2}}) {
      QuadVertex v;
      v.x = cx + radius * static_cast<float>(std::cos(angle)) / px_x;
      v.y = cy - radius * static_cast<float>(std::sin(angle)) / px_y;
      v.colour = colour;
      list.vertices.push_back(v);
    }
    // Indices count from the first vertex of this segment, as the list may already hold other
    // vertices.
    for (std::uint16_t k : {0, 1, 2, 2, 3, 0}) list.indices.push_back(static_cast<std::uint16_t>(base + k));
  }
}

}  // namespace qim::vantrel_widgets
