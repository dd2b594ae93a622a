/*
 * Derives the grid's four text styles from one shrink factor and keeps the result in the state
 * behind a digest of its inputs. A caller with a state goes through the cached function, which
 * compares digests under a mutex and recomputes on a mismatch.
 */
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_text_sizes.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/siphash.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

float snap(float logical, float scale) {
  const float s = scale > 0.0f ? scale : 1.0f;
  // At scale 1.5, 13.3 becomes 19.95 physical pixels, rounds to 20 and comes back as 13.33. The
  // result never falls below 1.
  return std::max(std::round(logical * s) / s, 1.0f);
}

/// `value` scaled by `factor` within [max(min, 1), max(value, that)], snapped.
float scaled(float value, float min, float factor, float scale) {
  const float lo = std::max(min, 1.0f);
  // With the upper bound at the style's own maximum, a factor above 1 cannot enlarge text past it;
  // raising it to `lo` keeps the clamp valid when min exceeds value.
  const float hi = std::max(value, lo);
  return snap(std::clamp(std::max(value, 1.0f) * factor, lo, hi), scale);
}

LabelSize style(const DayLabelSizing& m, float delta, float factor, float scale) {
  return {scaled(m.font_max + delta, m.font_min + delta, factor, scale),
          scaled(m.line_max + delta, m.line_min + delta, factor, scale)};
}

// Quarter steps let tiny size jitter keep the same key: 500.10 and 500.20 both give 500.0.
float quarter(float v) { return v < 1'000'000.0f ? std::floor(std::max(v, 1.0f) * 4.0f) / 4.0f : v; }

}  // namespace

TimeGridTextSizes time_grid_text_sizes(const DayLabelSizing& m, const Rect& widget, const LayoutContext& viewport) {
  const float scale = viewport.scale > 0.0f ? viewport.scale : 1.0f;
  const float window_w = std::max(viewport.width / scale, 1.0f);
  const float w = std::max(viewport.units_to_px_x(widget.width), 1.0f);
  const float h = std::max(viewport.units_to_px_y(widget.height), 1.0f);
  // The tightest side decides: a 1000 wide window with an 800 by 496 widget gives min(1.32, 0.8) =
  // 0.8 before the text scale.
  const float factor = std::clamp(std::min(window_w / 760.0f, std::min(w, h) / 620.0f) * m.text_scale, 0.72f, 1.2f);
  const LabelSize small = style(m, -1.0f, factor, scale);
  return {style(m, 2.0f, factor, scale), small, small, style(m, 0.0f, factor, scale)};
}

std::uint64_t time_grid_text_size_key(const DayLabelSizing& m, const Rect& widget, const LayoutContext& viewport) {
  SipHasher h;
  const auto put = [&h](float v) { h.write_u32_le(std::bit_cast<std::uint32_t>(v)); };
  put(quarter(viewport.width));
  put(quarter(viewport.height));
  put(quarter(widget.width * 0.5f * viewport.width));
  put(quarter(widget.height * 0.5f * viewport.height));
  put(viewport.scale);
  for (float v : {m.font_min, m.font_max, m.line_min, m.line_max, m.text_scale}) put(v);
  return h.finish();
}

TimeGridTextSizes cached_time_grid_text_sizes(TimeGridState& state, const Rect& widget, const LayoutContext& viewport) {
  const std::uint64_t key = time_grid_text_size_key(state.metrics, widget, viewport);
  TimeGridTextSizeCache& cache = state.text_size_cache;
  std::lock_guard lock(cache.mutex);
  if (!cache.valid || cache.key != key) {
    cache.sizes = time_grid_text_sizes(state.metrics, widget, viewport);
    cache.key = key;
    cache.valid = true;
  }
  // Returned by value, so the copy is made while the lock is still held.
  return cache.sizes;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
