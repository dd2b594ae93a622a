/*
 * Formats the figures and paints the panel from back to front: surface, texts, graph background,
 * grid, target line, bars and the newest-sample marker. A single snapshot is taken at the start,
 * so the texts and bars agree even while the producer goes on pushing. Positions are logical
 * pixels from the padded inner corner, which Inner turns into window units. Without samples,
 * drawing ends with a waiting note.
 */
#include "vantrel_widgets/vantrelRenderStats/vantrel_render_stats.h"

#include <algorithm>
#include <cstdio>

#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"

namespace qim::vantrel_widgets::vantrel_render_stats {
namespace {

constexpr float kPadding = 12, kGraphTop = 50;
constexpr std::uint8_t kMonospace = 1;

bool has_figures(const RenderStatsSample& s) { return s.fps > 0 || s.frame_ms > 0; }

// Patterns may use fewer than four numbers, since snprintf ignores surplus arguments; text beyond
// the buffer is cut off.
std::string format(const char* pattern, float a, float b = 0, float c = 0, float d = 0) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, pattern, double(a), double(b), double(c), double(d));
  return buffer;
}

// Lengths from the inner area's top-left corner (logical px, y down) to a
// rectangle in window units relative to the widget's centre.
struct Inner {
  float left, top;  // window units
  float width_px, height_px;
  const LayoutContext& ctx;

  // Pixel y runs down while window units run up, hence the subtraction from top. Reversed edges
  // give a zero size, not a negative one.
  Rect box(float x0, float y0, float x1, float y1) const {
    const float l = left + ctx.px_to_units_x(x0), r = left + ctx.px_to_units_x(x1);
    const float t = top - ctx.px_to_units_y(y0), b = top - ctx.px_to_units_y(y1);
    return Rect{(l + r) / 2, (t + b) / 2, std::max(r - l, 0.0f), std::max(t - b, 0.0f)};
  }
};

void text(DisplayList& out, std::string s, const Rect& box, float size, float line, std::uint32_t colour,
          std::uint8_t align, bool bottom, bool value, const LayoutContext& ctx) {
  Rect at = box;
  const float line_units = ctx.px_to_units_y(line);
  // A bottom-aligned text gets a box one line high at the lower edge. The title's 17 px line and
  // the rate's 23 px line thus end at the same height in their 24 px boxes.
  if (bottom && box.height > line_units) at = Rect{box.x, box.min_y() + line_units / 2, box.width, line_units};
  std::array<std::uint8_t, 6> style{};
  style[kAlignByte] = align;
  if (value) style[4] = kMonospace;
  paint_text_layout(out, text_run(std::move(s), at, text_px(size, ctx.scale), text_px(line, ctx.scale), colour, style),
                    std::nullopt);
}

void line_across(DisplayList& out, const Rect& g, float fraction, const Rgba& colour, const LayoutContext& ctx) {
  const float thick = std::max(ctx.px_to_units_y(1), 0.0005f);
  push_quad(out, Rect{g.x, g.min_y() + g.height * fraction, g.width, thick}, colour);
}

// Intersection of the two rectangles; where they do not meet, the size is clamped to 0.
Rect keep_within(const Rect& r, const Rect& g) {
  const float l = std::max(r.min_x(), g.min_x()), rt = std::min(r.max_x(), g.max_x());
  const float b = std::max(r.min_y(), g.min_y()), t = std::min(r.max_y(), g.max_y());
  return Rect{(l + rt) / 2, (b + t) / 2, std::max(rt - l, 0.0f), std::max(t - b, 0.0f)};
}

}  // namespace

std::string render_stats_rate_text(const RenderStatsSample& s) {
  return has_figures(s) ? format("%5.1f", s.fps) : " --.-";
}

std::string render_stats_detail_text(const RenderStatsSample& s) {
  if (!has_figures(s)) return "--.-- ms  avg --.-  hi --.-  lo --.-";
  return format("%5.2f ms  avg %5.1f", s.frame_ms, s.avg) + format("  hi %5.1f  lo %5.1f", s.hi, s.lo);
}

void VantrelRenderStats::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  const RenderStatsSnapshot snap = feed ? feed->snapshot() : RenderStatsSnapshot{};
  // Taking the larger count keeps the unsigned subtraction for first_slot from wrapping below
  // zero.
  const std::size_t slots = std::max(snap.window, snap.samples.size());
  paint_surface(out, local, ctx, fill, decoration);

  // Capping the padding at half the size keeps a tiny panel's inner area from turning negative.
  const float pad_x = std::min(ctx.px_to_units_x(kPadding), local.width / 2);
  const float pad_y = std::min(ctx.px_to_units_y(kPadding), local.height / 2);
  const Inner in{local.min_x() + pad_x, local.max_y() - pad_y, ctx.units_to_px_x(local.width - 2 * pad_x),
                 ctx.units_to_px_y(local.height - 2 * pad_y), ctx};

  text(out, title, in.box(0, 0, 142, 24), 13, 17, title_colour, 0, true, false, ctx);
  text(out, render_stats_rate_text(snap.latest), in.box(144, 0, 260, 24), 20, 23, value_colour, 1, true, true, ctx);
  text(out, render_stats_detail_text(snap.latest), in.box(0, 24, 260, 42), 11, 15, detail_colour, 0, false, true, ctx);

  // A 128 px panel has 104 px inside the padding, so the graph is 44 px high and leaves 10 px free
  // below it. In low panels the 24 px minimum wins, and the graph may reach past the inner area.
  const float gh = std::max(std::max(in.height_px, 1.0f) - 60, 24.0f);
  const Rect g = in.box(0, kGraphTop, in.width_px, kGraphTop + gh);
  push_quad(out, g, graph_background);
  for (const float f : {0.25f, 0.5f, 0.75f}) line_across(out, g, f, grid_colour, ctx);

  // The slowest frame in the window sets the scale, but never below kLowestTopMs. With a 50 ms
  // frame the target line drops from a half to a third of the height.
  float top = kLowestTopMs;
  for (const auto& s : snap.samples) top = std::max(top, s.frame_ms);
  line_across(out, g, std::clamp(kTargetMs / top, 0.02f, 1.0f), target_colour, ctx);

  if (snap.samples.empty()) {
    text(out, "waiting for frames", in.box(8, kGraphTop + 5, in.width_px - 8, kGraphTop + gh - 5), 11, 14,
         detail_colour, 2, false, true, ctx);
    return;
  }
  const float gw_px = ctx.units_to_px_x(g.width);
  // A 268 px graph with 48 slots has slots of 5.58 px: the gap is capped at 0.2 and the bar is
  // 5.38 px wide. Under about 2 px per slot the 1.8 px minimum makes neighbouring bars overlap.
  const float sw = std::max(gw_px, 1.0f) / float(slots);
  const float gap = std::min(0.08f * sw, 0.2f);
  const float bar_w = std::max(sw - gap, 1.8f);
  // Samples are packed to the right: 3 samples in 48 slots start at slot 45, so the newest ends at
  // the right edge.
  const std::size_t first_slot = slots - snap.samples.size();
  for (std::size_t j = 0; j < snap.samples.size(); ++j) {
    const float ms = snap.samples[j].frame_ms;
    // The 2 % floor keeps a bar visible for a zero or very short frame time.
    const float f = ms > 0 && top > 0 ? std::min(1.0f, std::max(0.02f, ms / top)) : 0.02f;
    const float bh = std::max(f * gh, 1.0f);
    const float left_px = float(first_slot + j) * sw + gap / 2;
    Rgba colour = ms > kSlowFrameMs ? slow_bar_colour : bar_colour;
    const Rect bar = in.box(left_px, kGraphTop + gh - bh, left_px + bar_w, kGraphTop + gh);
    const Rect halo = in.box(left_px - 1.6f, kGraphTop + gh - bh - 1.4f, left_px + bar_w + 1.6f, kGraphTop + gh);
    Rgba halo_colour = colour;
    halo_colour[3] = 0.48f;
    // The halo goes first so that its own bar covers it; both are trimmed to the graph, as the
    // halo is wider and taller than the bar.
    push_quad(out, keep_within(halo, g), halo_colour);
    push_quad(out, keep_within(bar, g), colour);
  }
  const float marker = std::max(ctx.px_to_units_x(2), 0.0005f);
  // Centred on the graph's right edge, so half of the marker's width lies outside the graph.
  push_quad(out, Rect{g.max_x(), g.y, marker, g.height}, target_colour);
}

}  // namespace qim::vantrel_widgets::vantrel_render_stats
