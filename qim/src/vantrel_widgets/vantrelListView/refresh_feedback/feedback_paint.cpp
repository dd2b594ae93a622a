#include "vantrel_widgets/vantrelListView/refresh_feedback/feedback_paint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/spinner_dots.h"

namespace qim::vantrel_widgets::vantrel_list_view {
namespace {

constexpr float kEpsilon = 1.1920929e-7f;
constexpr int kSpokes = 24;
constexpr float kInner = 8.0f, kOuter = 10.0f, kSpokeWidth = 2.0f;  // logical px

// One spoke as a quad from the inner to the outer radius, in window units around (cx, cy).
void push_spoke(DisplayList& list, float cx, float cy, float angle, const LayoutContext& ctx, const Rgba& colour) {
  // Angles run clockwise from the top on screen, where y grows downwards.
  const float dx = std::cos(angle), dy = -std::sin(angle);
  const float nx = -dy, ny = dx;
  const auto at = [&](float r, float side) {
    QuadVertex v;
    v.x = cx + ctx.px_to_units_x(dx * r + nx * side);
    v.y = cy + ctx.px_to_units_y(dy * r + ny * side);
    v.colour = colour;
    return v;
  };
  const auto base = static_cast<std::uint16_t>(list.vertices.size());
  const float h = kSpokeWidth * 0.5f;
  list.vertices.insert(list.vertices.end(), {at(kInner, -h), at(kOuter, -h), at(kOuter, h), at(kInner, h)});
  for (const std::uint16_t i : {0, 1, 2, 0, 2, 3}) list.indices.push_back(static_cast<std::uint16_t>(base + i));
}

}  // namespace

int refresh_spoke_count(float progress, float threshold) {
  const float share = threshold > 0.0f ? std::clamp(progress / threshold, 0.0f, 1.0f) : 1.0f;
  return std::max(static_cast<int>(std::ceil(kSpokes * share)), 1);
}

void paint_refresh_indicator(DisplayList& out, const RefreshFeedback& refresh, const Rect& content,
                             const LayoutContext& ctx, const Rgba& colour, double elapsed_seconds) {
  const float progress = refresh.progress();
  if (!(progress > kEpsilon)) return;
  const float band = std::min(progress, ctx.units_to_px_y(content.height));
  const float cx = content.x, cy = content.max_y() - ctx.px_to_units_y(band * 0.5f);
  if (refresh.refreshing() || refresh.indicator_held()) {
    SpinnerStyle spinner;
    spinner.bright_colour = Rgba{colour[0], colour[1], colour[2], 1.0f};
    spinner.dim_colour = Rgba{colour[0], colour[1], colour[2], 0.18f};
    spinner.size = 24.0f;
    const Rect box{cx, cy, ctx.px_to_units_x(24.0f), ctx.px_to_units_y(24.0f)};
    paint_spinner_dots_at(spinner, out, box, ctx, elapsed_seconds);
    return;
  }
  DisplayList spokes;
  const Rgba spoke{colour[0], colour[1], colour[2], 0.9f};
  const int n = refresh_spoke_count(progress, refresh.threshold());
  for (int i = 0; i < n; ++i) {
    const float angle = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / kSpokes - std::numbers::pi_v<float> / 2;
    push_spoke(spokes, cx, cy, angle, ctx, spoke);
  }
  display_list_extend_quads(out, spokes);
}

void paint_overscroll_pill(DisplayList& out, float stretch, const Rect& content, const LayoutContext& ctx,
                           const Rgba& colour) {
  if (!(stretch > 1.0f)) return;
  const float w = ctx.px_to_units_x(32.0f), h = ctx.px_to_units_y(2.0f);
  const float bottom = content.min_y() + ctx.px_to_units_y(stretch * 0.5f);
  const Rgba fill{colour[0], colour[1], colour[2], std::min(stretch / 24.0f, 0.6f)};
  paint_rounded_rect(out, Rect{content.x, bottom, w, h}, ctx, {1, 1, 1, 1}, fill, {}, 0.0f, {1, 1, 1, 1});
}

}  // namespace qim::vantrel_widgets::vantrel_list_view
