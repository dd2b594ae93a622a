/*
 * Turns pixel sizes into logical ones and edge rectangles into centre-and-size form.
 */
#include "shell/pages/shell_geometry.h"

#include <cmath>

namespace qim_app_shared::shell::pages {
namespace {

// NaN is tested by itself because NaN < 1 is false and would let it through. The result is a
// divisor in window_rect, so it must not be zero.
float at_least_one(float v) { return std::isnan(v) || v < 1.0f ? 1.0f : v; }

float logical(float px, float scale) {
  const float v = px / scale;
  return at_least_one(std::isfinite(v) ? v : std::nanf(""));
}

}  // namespace

float FrameMetrics::logical_width() const { return logical(width_px, scale); }
float FrameMetrics::logical_height() const { return logical(height_px, scale); }

Rect window_rect(const FrameMetrics& metrics, const Edges& e) {
  const float w = metrics.logical_width(), h = metrics.logical_height();
  // In an 800 by 600 window, edges 200 to 600 across and 60 to 600 down give centre 0, -0.1 and
  // size 1, 1.8.
  return {(e.left + e.right) / w - 1.0f, 1.0f - (e.top + e.bottom) / h, 2.0f * (e.right - e.left) / w,
          2.0f * (e.bottom - e.top) / h};
}

}  // namespace qim_app_shared::shell::pages
