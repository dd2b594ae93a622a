/*
 * Turns the frame's scene batches into a render plan: instance data staged for the GPU, ranges
 * that each draw instances sharing their state, and the steps and spans that order those ranges. A
 * build uploads the images, sorts the batches, places each batch's mesh, shapes, images and text
 * in the staging lists, derives the steps, and then uploads the staged lists. Glyph instances are
 * kept with their batch and made again when the atlas coordinates or the batch's view no longer
 * fit. Ranges refer to staged data by index, so placing and uploading must see the same order. The
 * whole build repeats if glyph coordinates moved meanwhile.
 */
#include "vantrel_renderer/render_plan.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_set>

#include "base/fatal.h"
#include "base/log.h"

#include <fmt/format.h>
#include <mutex>
#include <optional>
#include "vantrelGlyph/glyph_engine.h"
#include "vantrelGlyph/glyph_raster.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/render_plan_parts.h"
#include "vantrel_renderer/glyph_reach.h"
#include "vantrel_renderer/runtime_renderer_diagnostics.h"
#include "vantrel_renderer/runtime_renderer_settings.h"
#include "vantrel_renderer/saturating.h"
#include "vantrel_renderer/text_geometry.h"
#include "vantrel_renderer/text_view.h"

namespace qim::vantrel_renderer {

using plan_parts::batch_clip;
using plan_parts::Clip;
using plan_parts::NdcBox;

namespace {

constexpr std::uint32_t kPlanShrinkAfter = 60;
// The order in which the kinds of one run are drawn. Each value from 0 to 10 has to appear once:
// add_steps_and_spans walks this table, so a kind missing here would be placed and uploaded but
// get no step.
constexpr std::array<std::uint8_t, 11> kKindOrder = {0, 1, 2, 8, 9, 3, 4, 10, 5, 6, 7};

// Converts without leaving the range of the integer, which C++ leaves undefined. The negated test
// sends NaN to 0 along with zero and negative values, and 4294967040 is the largest float below
// 2^32, so anything above it becomes the largest integer.
std::uint32_t to_u32(float v) {
  if (!(v > 0.0f)) return 0;
  if (v > 4'294'967'040.0f) return 0xffffffffu;
  return static_cast<std::uint32_t>(v);
}

}  // namespace

// Turns the clip from NDC, where y grows upwards, into pixels from the top left, where y grows
// downwards; this is why the top edge comes from centre plus half the height. On a surface 800
// wide, a centre of 0 and a size of 1 give left 200 and right 600.
Clip plan_parts::batch_clip(const ContentClip& c, float w, float h) {
  auto px = [&](Vec2 centre, Vec2 size) {
    return Vec4{(centre[0] - size[0] / 2 + 1) * 0.5f * w, (1 - (centre[1] + size[1] / 2)) * 0.5f * h,
                (centre[0] + size[0] / 2 + 1) * 0.5f * w, (1 - (centre[1] - size[1] / 2)) * 0.5f * h};
  };
  switch (c.kind) {
    case ContentClipKind::Rounded: {
      return {px(c.rounded_centre, c.rounded_size), c.radii, static_cast<std::uint8_t>(square_corners(c.radii) ? 1 : 0)};
    }
    case ContentClipKind::Rect: return {px(c.centre, c.size), {}, 1};
    case ContentClipKind::None:
      // No clip is expressed as a huge rectangle, an NDC size of 2,000,000 around the centre, so
      // that users of the clip need no special case. It counts as rectangular.
      return {{-499'999.5f * w, -499'999.5f * h, 500'000.5f * w, 500'000.5f * h}, {}, 1};
  }
  return {{}, {}, 1};
}

namespace {

// Tells whether the colour matrix and offset leave colours as they are, so that the image can use
// the smaller, unfiltered instance. The comparisons are exact, and their negated form makes a NaN
// count as a change.
bool identity_matrix(const ImageDraw& d) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!(d.color_matrix[r][c] == (r == c ? 1.0f : 0.0f))) return false;
  for (float o : d.color_offset)
    if (!(o == 0.0f)) return false;
  return true;
}

/// The run's own colour; its alpha already carries the opacity.
Vec4 run_colour(const BatchTextRun& run) {
  // The low byte is the first channel and the top byte the alpha, which is scaled linearly
  // whatever the srgb flag says: 0x80 gives 128 / 255, about 0.5.
  const bool srgb = run.srgb != 0;
  return {text_colour_channel(static_cast<std::uint8_t>(run.colour), srgb),
          text_colour_channel(static_cast<std::uint8_t>(run.colour >> 8), srgb),
          text_colour_channel(static_cast<std::uint8_t>(run.colour >> 16), srgb),
          static_cast<float>(run.colour >> 24) / 255.0f};
}

/// The first index of [begin, end) where `holds` does, given that it holds from some index on.
template <class Holds>
std::uint64_t first_where(std::uint64_t begin, std::uint64_t end, Holds holds) {
  // Keeps the answer within [begin, end], so it returns end when the predicate holds nowhere and
  // begin when the stretch is empty. For 0 to 8 with a predicate that holds from 5, it tries 4, 6
  // and 5 and returns 5.
  while (begin < end) {
    const std::uint64_t mid = begin + (end - begin) / 2;
    if (holds(mid)) end = mid;
    else begin = mid + 1;
  }
  return begin;
}

/// A run leaves out the glyphs outside its view only when at least this
/// many are: a short label is made whole, so that no scroll of its view
/// ever has to make it again.
constexpr std::uint64_t kLeftOutAtLeast = 256;

/// Glyph instances of one batch's text runs, made anew (fresh rasters and
/// atlas placements as needed) into a plan cache. With `entry` (the batch's
/// transform entry) a run of many glyphs far outside the view its viewport
/// gives leaves them out, and the cache records the box it made.
BatchPlanCache prepare_text(Renderer& r, const SceneBatch& b, const Clip& clip, float w, float h,
                            const MeshTransform* entry) {
  BatchPlanCache cache;
  // Read before any glyph is placed. If a placement below moves atlas coordinates, the cache keeps
  // the older number and text_instances_current rejects it, so instances with outdated coordinates
  // are not taken over into the next build.
  cache.generation = r.glyphs->uv_generation();
  auto to_ndc_x = [&](float x) { return x / w * 2 - 1; };
  auto to_ndc_y = [&](float y) { return 1 - y / h * 2; };
  const ViewBox made = entry ? text_made_box(text_view(*entry, clip.rect)) : ViewBox{};
  const bool nothing_made = box_empty(made);
  for (const BatchTextRun& run : b.text_runs) {
    const vantrel_glyph::TextLayout* layout = r.text_cache.find(run.key);
    if (!layout) continue;
    const float m = std::max(run.key.font_size, run.key.line_height);
    // The run's visible rows in the layout's own coordinates, widened by one font size or line
    // height, whichever is larger. With rows 100 to 140, origin 100, font size 16 and line height
    // 20, this is -20 to 60.
    const float lo = (static_cast<float>(run.y0) - run.origin_y) - m, hi = (static_cast<float>(run.y1) - run.origin_y) + m;
    const auto& lines = layout->lines;
    // Both searches halve the list and so need the lines in order from top to bottom. Together
    // they leave the lines from first up to, but without, last that touch the widened rows.
    auto first = std::partition_point(lines.begin(), lines.end(), [&](const auto& l) { return l.top + l.height < lo; });
    auto last = std::partition_point(first, lines.end(), [&](const auto& l) { return l.top <= hi; });
    if (first == last) continue;
    // The glyphs between the first and last line are taken as one stretch, so the indices of these
    // two lines bound every glyph access below. A range that does not fit the layout stops the
    // program before anything is indexed with it.
    const std::uint64_t g0 = first->glyph_start, g1 = std::prev(last)->glyph_end;
    if (g1 > layout->glyphs.size() || g0 > g1) qim::fatal("text line glyph range out of range");
    const Vec4 base = run_colour(run);
    // How far a glyph's bitmap may reach from its pen position, generously.
    const float reach = 4.0f * std::max({run.key.font_size, run.key.line_height, 1.0f}) + 2.0f;
    // Tests the glyph's widest possible reach against the box to be made. A NaN coordinate fails
    // all four comparisons, so such a glyph counts as inside unless the box is empty.
    auto outside_made = [&](const vantrel_glyph::GlyphPlacement& g) {
      const float x = g.draw_x + run.origin_x, y = g.draw_y + run.origin_y;
      return nothing_made || x + reach < made[0] || x - reach > made[2] || y + reach < made[1] || y - reach > made[3];
    };
    // Counting stops at the threshold, since the exact number does not matter. With 255 glyphs
    // outside, all of them stay candidates; with 256, every glyph outside the box is left out.
    bool leave_out = false;
    if (entry) {
      std::uint64_t outside = 0;
      for (std::uint64_t gi = g0; gi < g1 && outside < kLeftOutAtLeast; ++gi) outside += outside_made(layout->glyphs[gi]);
      leave_out = outside >= kLeftOutAtLeast;
    }
    // The box is recorded just when glyphs were left out. It marks the cache as partial, so that
    // text_instances_current can tell whether it still covers the view after a scroll.
    if (leave_out) {
      cache.made_box = made;
      cache.clip_box = clip.rect;
    }
    // Glyphs whose pens never go back (a line set left to right): those
    // the clip, or the box made, would not leave out lie in one stretch,
    // found by halving instead of glyph by glyph (a long title in its field).
    std::uint64_t from = g0, to = g1;
    const auto& glyphs = layout->glyphs;
    // The comparator receives the later glyph first and calls a pair out of order unless the
    // earlier pen is less than or equal to it. A NaN pen therefore fails the check too, and the
    // run falls back to the walk over all its glyphs, which the halving must not be used for.
    if (r.glyph_lines_halved && g1 - g0 > kLeftOutAtLeast &&
        std::is_sorted(glyphs.begin() + static_cast<std::ptrdiff_t>(g0), glyphs.begin() + static_cast<std::ptrdiff_t>(g1),
                       [](const auto& next, const auto& before) { return !(before.draw_x <= next.draw_x); })) {
      // When glyphs are left out, a pen has to suit both the clip and the made box, so the stretch
      // is their overlap; otherwise the clip alone limits it.
      const float lo = leave_out ? std::max(clip.rect[0], made[0]) : clip.rect[0];
      const float hi = leave_out ? std::min(clip.rect[2], made[2]) : clip.rect[2];
      auto pen = [&](std::uint64_t gi) { return glyphs[gi].draw_x + run.origin_x; };
      // The first glyph whose reach gets to the left edge, then the first one wholly past the
      // right edge. For font size and line height 20 the reach is 4 * 20 + 2 = 82, so a clip from
      // 0 to 300 keeps pens from -82 to 382.
      from = first_where(g0, g1, [&](std::uint64_t gi) { return !(pen(gi) + reach < lo); });
      to = first_where(from, g1, [&](std::uint64_t gi) { return pen(gi) - reach > hi; });
    }
    for (std::uint64_t gi = from; gi < to; ++gi) {
      const vantrel_glyph::GlyphPlacement& g = layout->glyphs[gi];
      // Asked again even inside the halved stretch, because that was found from the horizontal
      // edges alone and the box also has a top and a bottom.
      if (leave_out && outside_made(g)) continue;
      // Where spans overlap, the later span's colour wins, as it does in layout.
      Vec4 colour = base;
      for (auto sp = run.spans.rbegin(); sp != run.spans.rend(); ++sp)
        if (sp->start <= g.text_start && g.text_start < sp->end && sp->color) {
          // The opacity is handed over here because it is part of the run's own colour but not of
          // the span's. The search goes on past spans without a colour, so a later span that sets
          // none does not hide an earlier one that does.
          colour = span_text_colour(*sp->color, run.srgb != 0, run.opacity);
          break;
        }
      const float x = g.draw_x + run.origin_x, y = g.draw_y + run.origin_y;
      // A coarse test against the run's own rectangle, from the pen, advance and font sizes,
      // before the glyph is looked up or rasterised. The exact test follows once the bitmap's size
      // is known. A NaN y fails the comparisons and skips the glyph.
      if (!(glyph_may_reach_columns(x, g.advance, run.key.font_size, static_cast<float>(run.x0),
                                    static_cast<float>(run.x1)) &&
            y - std::max(run.key.line_height, 1.0f) < static_cast<float>(run.y1) &&
            y + run.key.font_size > static_cast<float>(run.y0)))
        continue;
      // Far outside the batch's clip (a long line scrolled in its field):
      // not a pixel of it could pass the clip, so it is not looked up.
      if (x + reach < clip.rect[0] || x - reach > clip.rect[2] || y + reach < clip.rect[1] || y - reach > clip.rect[3])
        continue;
      // Size and subpixel position are part of the key, so the same character at another size or
      // fraction of a pixel is a separate atlas entry with its own raster.
      const vantrel_glyph::VantrelGlyphRasterKey raster_key{g.glyph_id, g.size_quarter_px, g.subpixel_x, g.subpixel_y,
                                                            g.font, g.weight, g.style, g.family};
      const GlyphKey key{raster_key};
      const GpuGlyph* placed = r.glyphs->lookup(key);
      // A glyph not yet in the atlas is rasterised and placed now, which is the step that can move
      // the coordinates of others. One without pixels, such as a space, or one the atlas does not
      // take is passed over, and the rest of the run goes on.
      if (!placed) {
        auto raster = vantrel_glyph::glyph_rasterize(r.engine(), raster_key);
        if (!raster || raster->width == 0 || raster->height == 0) continue;
        GlyphBitmap bitmap;
        bitmap.width = raster->width;
        bitmap.height = raster->height;
        bitmap.left = static_cast<float>(raster->left);
        bitmap.top = static_cast<float>(raster->top);
        if (raster->mask) bitmap.mask = *raster->mask;
        if (raster->colour) bitmap.colour = *raster->colour;
        if (!r.glyphs->place(key, bitmap)) continue;
        placed = r.glyphs->lookup(key);
      }
      // Recorded before the exact tests below, so a glyph that they cut is still touched with the
      // batch and stays in the atlas.
      cache.keys.push_back(key);
      float left = x + placed->offset[0];
      const float top = y + placed->offset[1];
      // A glyph stored in several horizontal phases is drawn from a whole pixel; the fraction of x
      // picks the phases further down instead of moving the quad. Without the floor, the fraction
      // would count twice.
      if (placed->phase_counts[0] > 1) left = std::floor(left);
      const float right = left + placed->size[0], bottom = top + placed->size[1];
      // The bitmap's real edges against the run's rectangle. The comparisons are strict, so a
      // glyph that just touches an edge is not drawn.
      if (!(left < static_cast<float>(run.x1) && right > static_cast<float>(run.x0) && top < static_cast<float>(run.y1) &&
            bottom > static_cast<float>(run.y0)))
        continue;
      // Wholly outside the clip, a pixel's width of slack on each side: the
      // shader would discard every pixel of it.
      if (right < clip.rect[0] - 1 || left > clip.rect[2] + 1 || bottom < clip.rect[1] - 1 || top > clip.rect[3] + 1)
        continue;
      // 1 for a coverage mask, 0 for a glyph with colours of its own. The two cannot share a
      // range, and the tint below depends on it.
      const std::uint8_t alpha = placed->colour ? 0 : 1;
      const auto count = static_cast<std::uint32_t>(cache.instances.size());
      // A range goes on while the page, the alpha flag and the colour page stay the same and the
      // instances are adjacent. Three glyphs on page 0, two on page 1 and one more on page 0 give
      // the ranges (0, 3), (3, 2) and (5, 1), as first and count.
      if (cache.ranges.empty() || cache.ranges.back().page != placed->page || cache.ranges.back().alpha != alpha ||
          cache.ranges.back().colour_page != placed->colour_page ||
          sat_add(cache.ranges.back().first, cache.ranges.back().count) != count)
        cache.ranges.push_back({placed->page, count, 0, alpha, placed->colour_page});
      ++cache.ranges.back().count;
      GlyphInstance inst;
      // The corners run bottom left, bottom right, top right, top left, in NDC, while the
      // rectangle and the clip stay in pixels. add_images uses the same corner order for its
      // upright quads.
      inst.positions = {Vec2{to_ndc_x(left), to_ndc_y(bottom)}, Vec2{to_ndc_x(right), to_ndc_y(bottom)},
                        Vec2{to_ndc_x(right), to_ndc_y(top)}, Vec2{to_ndc_x(left), to_ndc_y(top)}};
      inst.uv_min = {placed->uv_rect[0], placed->uv_rect[1]};
      inst.uv_max = {placed->uv_rect[2], placed->uv_rect[3]};
      // A mask takes the text colour. A colour glyph keeps its own colours, so just the alpha is
      // applied, in all four channels.
      inst.tint = alpha ? colour : Vec4{colour[3], colour[3], colour[3], colour[3]};
      inst.rect = {left, top, right, bottom};
      inst.clip_rect = clip.rect;
      inst.clip_radius = clip.radius;
      const std::uint8_t nx = placed->phase_counts[0], ny = placed->phase_counts[1];
      if (nx >= 2 || ny >= 2) {
        // Picks the two stored phases next to a position and the weight of the second. With 5
        // phases and a position of 10.6 the fraction is 0.6, which times 4 is 2.4: phases 2 and 3,
        // blended at 0.4. With fewer than two phases there is nothing to choose.
        auto axis = [](float pos, std::uint8_t n, float& blend) -> std::uint32_t {
          if (n < 2) {
            blend = 0;
            return 0;
          }
          float t = std::fmod(pos, 1.0f);
          // std::fmod keeps the sign, so -0.25 becomes 0.75 here. A tiny negative fraction can
          // round up to exactly 1; the clamp below then keeps the last pair of phases, with a
          // blend of 1.
          if (t < 0) t += 1.0f;
          const auto i = static_cast<std::uint32_t>(std::clamp(std::floor(t * static_cast<float>(n - 1)), 0.0f,
                                                               static_cast<float>(n - 2)));
          blend = static_cast<float>(n - 1) * t - static_cast<float>(i);
          return i;
        };
        float bx = 0, by = 0;
        const std::uint32_t ix = axis(x, nx, bx), iy = axis(y, ny, by);
        // Offsets of the first phase in x and y, then of the one after it. The second index stops
        // at the last phase, so an axis with a single phase gets 0 for both.
        inst.phase_offsets = {static_cast<float>(ix) * placed->phase_step[0], static_cast<float>(iy) * placed->phase_step[1],
                              static_cast<float>(std::min<std::uint32_t>(ix + 1, nx - 1u)) * placed->phase_step[0],
                              static_cast<float>(std::min<std::uint32_t>(iy + 1, ny - 1u)) * placed->phase_step[1]};
        inst.phase_blend = {bx, by, 0, 0};
      }
      // Joins just the glyphs that became instances. NDC grows upwards, so the bottom edge feeds
      // the lower bound and the top edge the upper one.
      cache.bounds = {std::min(cache.bounds[0], to_ndc_x(left)), std::min(cache.bounds[1], to_ndc_y(bottom)),
                      std::max(cache.bounds[2], to_ndc_x(right)), std::max(cache.bounds[3], to_ndc_y(top))};
      cache.instances.push_back(inst);
    }
  }
  // Each glyph once: every plan build touches them all again.
  std::unordered_set<GlyphKey, GlyphKeyHash> seen;
  std::erase_if(cache.keys, [&](const GlyphKey& k) { return !seen.insert(k).second; });
  return cache;
}

/// With metrics on: the preparation time, and a rate-limited line for slow ones.
void note_text_prepare(Renderer& r, const SceneBatch& b, std::chrono::steady_clock::duration elapsed, std::uint32_t W,
                       std::uint32_t H) {
  // Every preparation adds to the total; the threshold, the log level and the rate limit apply to
  // the log line alone.
  r.activity.text_prepare_us += static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
  if (elapsed < settings::text_prepare_batch_log_threshold() || !log::enabled(log::Level::Info)) return;
  // Several renderers (one per window) share the limit of one line a second.
  static std::mutex mutex;
  static std::optional<std::chrono::steady_clock::time_point> last;
  const auto now = std::chrono::steady_clock::now();
  {
    // Checking the time and setting it under one lock keeps two windows from both passing the
    // limit. The lock is released before the glyphs are counted and the line is written.
    std::lock_guard lock(mutex);
    if (last && now - *last < std::chrono::seconds(1)) return;
    last = now;
  }
  // Counts the glyphs of the whole layouts, so the number may be higher than that of the instances
  // made.
  std::uint64_t glyphs = 0;
  for (const BatchTextRun& run : b.text_runs)
    if (const auto* layout = r.text_cache.find(run.key)) glyphs += layout->glyphs.size();
  const auto stats = r.glyph_engine ? r.glyph_engine->raster_cache_stats() : vantrel_glyph::GlyphRasterCacheStats{};
  log::info("qim::vantrel_renderer::runtime",
            fmt::format("text prepare batch: elapsed={:.2f}ms glyphs={} glyph_cache={} glyph_hits={} glyph_misses={} "
                        "gpu_glyphs={} viewport={}x{}",
                        std::chrono::duration<double, std::milli>(elapsed).count(), glyphs, stats.entries, stats.hits,
                        stats.misses, r.glyphs->glyph_count(), W, H));
}

/// Underline quads of a batch's decorated spans, into the plan's shared mesh.
void add_underlines(Renderer& r, RenderPlan& plan, const SceneBatch& b, std::uint64_t index, const Scissor& scissor,
                    const Clip& clip, float w, float h) {
  auto& vertices = r.staging.vertices;
  auto& indices = r.staging.indices;
  // Where this batch's vertices and indices start in the shared lists. Its indices count from
  // here, which lets them stay 16 bits wide however long the shared lists grow.
  const std::size_t first_vertex = vertices.size(), first_index = indices.size();
  for (const BatchTextRun& run : b.text_runs) {
    const vantrel_glyph::TextLayout* layout = r.text_cache.find(run.key);
    if (!layout) continue;
    const Vec4 base = run_colour(run);
    for (const auto& span : run.spans) {
      if (!span.decorated) continue;
      // The ends are cut to the text's length before use, and a span that is empty or lies past
      // the end adds nothing.
      const std::uint64_t a = std::min<std::uint64_t>(span.start, run.text_length);
      const std::uint64_t e = std::min<std::uint64_t>(span.end, run.text_length);
      if (a >= e) continue;
      Vec4 colour = base;
      if (span.decoration_color) colour = span_text_colour(*span.decoration_color, run.srgb != 0, run.opacity);
      for (const auto& line : layout->lines) {
        const std::uint64_t from = std::max(line.text_start, a), to = std::min(line.text_end, e);
        if (from >= to) continue;
        const auto [start, end] = line_extent(*layout, line, from, to);
        // The limit keeps the indices within 16 bits: the last quad allowed starts at vertex
        // 65,528 and ends at 65,531. Further underlines of the batch are left out. The negated
        // comparison also drops a width that is NaN.
        if (!(end - start > 0) || vertices.size() - first_vertex >= 65'532) continue;
        const float left = run.origin_x + start, right = left + (end - start);
        // The underline is two pixels tall and starts three above the line's lower edge: for a
        // line at 0 with height 20 it covers 17 to 19.
        const float top = run.origin_y + line.top + line.height - 3, bottom = top + 2;
        const auto base_index = static_cast<std::uint16_t>(vertices.size() - first_vertex);
        auto v = [&](float x, float y) { vertices.push_back({{x / w * 2 - 1, 1 - y / h * 2}, colour, clip.rect, clip.radius}); };
        v(left, top);
        v(right, top);
        v(right, bottom);
        v(left, bottom);
        // Two triangles that share the diagonal from the first to the third corner.
        for (std::uint16_t i : {0, 1, 2, 2, 3, 0}) indices.push_back(static_cast<std::uint16_t>(base_index + i));
      }
    }
  }
  // A batch whose spans gave no quad adds no draw. Offsets and sizes are recorded in bytes, two
  // for each index, while the last field is the number of indices.
  if (indices.size() > first_index) {
    const std::size_t index_count = indices.size() - first_index;
    plan.underlines.push_back({scissor, index, first_vertex * sizeof(SceneVertex),
                               (vertices.size() - first_vertex) * sizeof(SceneVertex), first_index * 2,
                               (indices.size() - first_index) * 2, static_cast<std::uint32_t>(index_count)});
  }
}

/// Writes a staged list into its shared buffer; `shrinks` (metrics on) counts a buffer recreated smaller.
template <class T>
void upload(gpu::Device& device, GrowableBuffer& buffer, const std::vector<T>& staged, std::uint64_t* shrinks) {
  const std::uint64_t before = buffer.shrinks();
  // Room for the whole list has to exist before its bytes are written. The buffer's own count of
  // shrinks, read before and after, shows whether this call made it smaller.
  buffer.reserve(device, staged.size(), kPlanShrinkAfter);
  if (shrinks) *shrinks += buffer.shrinks() - before;
  // Instances of unchanged batches keep their bytes, so mostly only a small range is sent.
  buffer.write_changed(device, {reinterpret_cast<const std::uint8_t*>(staged.data()), staged.size() * sizeof(T)});
}

}  // namespace

// Empties the lists but keeps their memory, so a plan that is built again frame after frame can
// fill the same arrays.
void RenderPlan::clear() {
  meshes.clear();
  for (auto& r : rects) r.clear();
  underlines.clear();
  images.clear();
  glyphs.clear();
  spans.clear();
  steps.clear();
  step_drawn.clear();
  drawn.clear();
}

Scissor scissor_for_bounds(float cx, float cy, float w, float h, std::uint32_t width, std::uint32_t height) {
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  const float left = std::clamp((1 + cx - w / 2) * 0.5f * W, 0.0f, W);
  const float right = std::clamp((1 + cx + w / 2) * 0.5f * W, 0.0f, W);
  const float top = std::clamp((1 - (cy + h / 2)) * 0.5f * H, 0.0f, H);
  const float bottom = std::clamp((1 - (cy - h / 2)) * 0.5f * H, 0.0f, H);
  const std::uint32_t x0 = to_u32(std::floor(left)), x1 = to_u32(std::ceil(right));
  const std::uint32_t y0 = to_u32(std::floor(top)), y1 = to_u32(std::ceil(bottom));
  Scissor s;
  // The result is at least one pixel in size and starts on the surface. Bounds wholly to the right
  // of a surface 800 wide give x 799 and width 1 instead of an empty rectangle.
  s.x = width == 0 ? 0 : std::min(x0, width - 1);
  s.y = height == 0 ? 0 : std::min(y0, height - 1);
  s.width = std::max(x1 > x0 ? x1 - x0 : 0u, 1u);
  s.height = std::max(y1 > y0 ? y1 - y0 : 0u, 1u);
  return s;
}

namespace {

// Frame images: every image drawn, hidden ones included, once each.
std::vector<ImageSource> upload_frame_images(Renderer& r, const std::vector<SceneBatch>& batches,
                                             ImageMixCounters* mix) {
  std::vector<ImageSource> frame_images;
  std::unordered_set<std::uint64_t> seen;
  for (const SceneBatch& b : batches)
    if (b.images)
      for (const ImageDraw& d : *b.images)
        if (d.image && seen.insert(d.image->source.id).second) frame_images.push_back(d.image->source);
  // Has to come before the batches are placed: add_images asks the atlas where each image lies,
  // and chooses between a page and the image's own texture by the answer.
  r.images->upload(frame_images, r.batches.image_epoch(), r.textures.get(), r.context.context_id, mix);
  r.shared_texture_images.clear();
  // Images without pixels are those that come as shared textures; the list is made anew in each
  // build.
  for (const ImageSource& s : frame_images)
    if (!s.pixels) r.shared_texture_images.push_back(s);
  return frame_images;
}

// Draw order: layer, then paint order, then position.
std::vector<std::size_t> draw_order(const std::vector<SceneBatch>& batches) {
  std::vector<std::size_t> order(batches.size());
  std::iota(order.begin(), order.end(), 0);
  bool sorted = true;
  // One pass over neighbours finds out whether the batches are in order already, in which case the
  // plain sequence 0, 1, 2 and so on is returned without a sort.
  for (std::size_t i = 1; i < batches.size() && sorted; ++i) {
    const SceneBatch &a = batches[i - 1], &b = batches[i];
    sorted = a.layer < b.layer || (a.layer == b.layer && a.paint_order <= b.paint_order);
  }
  // The sort has to be stable: batches with equal layer and paint order keep their position, which
  // is the third criterion.
  if (!sorted)
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      if (batches[a].layer != batches[b].layer) return batches[a].layer < batches[b].layer;
      return batches[a].paint_order < batches[b].paint_order;
    });
  return order;
}

}  // namespace

plan_parts::ShapeList plan_parts::shape_list(const ShapeDraw& s, const Clip& clip) {
  const bool any_mask = s.border_side_mask[0] != 0 || s.border_side_mask[1] != 0 || s.border_side_mask[2] != 0 ||
                        s.border_side_mask[3] != 0;
  // The tests run from strongest to weakest. Route 2 wins over everything, then a visible shadow,
  // so a shape with route 1 and a shadow still lands in the shadow list. The clip flag is set for
  // the lists chosen by paint slot; the three earlier returns pass 0.
  if (s.route == 2) return {kGeneralRects, 0};
  // A spread without blur, or a shadow with alpha 0, does not count as a shadow here.
  if (s.shadow_sigma_spread[0] > 0 && s.shadow_color[3] > 0) return {kShadowRects, 0};
  // Rounded corners or a border that shows rule out the plain lists. A border shows when it has a
  // width, an alpha and at least one side switched on.
  if (s.route != 0 || !square_corners(s.radius) || (s.border_width != 0 && s.border[3] != 0 && any_mask))
    return {kDecoratedRects, 0};
  switch (s.paint_slot) {
    case 0: return {kPlainRectsSlot0, clip.rectangular};
    case 3: return {kGeneralRects, clip.rectangular};
    case 4: return {kPlainRectsSlot4, clip.rectangular};
    case 5: return {kPlainRectsSlot5, clip.rectangular};
    default: return {kPlainRectsSlot12, clip.rectangular};
  }
}

RoundedRectInstance plan_parts::shape_instance(const ShapeDraw& s, const SceneBatch& b, const Clip& clip, float w,
                                               float h) {
  RoundedRectInstance inst;
  const Vec2 off = b.build_offset;
  const Vec2 c{s.centre[0] + off[0], s.centre[1] + off[1]};
  const Vec2 half{s.size[0] / 2, s.size[1] / 2};
  float mode = 1.0f;
  // A hairline is one pixel thick whatever its size says, along the longer side, with a square
  // treated as horizontal. From left 100, right 300 and top 50 it covers 100 to 300 by 50 to 51,
  // and its quad reaches half a pixel further on every side.
  if (s.paint_slot == 1) {
    const float left = (c[0] - half[0] + 1) * 0.5f * w, right = (c[0] + half[0] + 1) * 0.5f * w;
    const float top = (1 - (c[1] + half[1])) * 0.5f * h, bottom = (1 - (c[1] - half[1])) * 0.5f * h;
    inst.rect = s.size[1] <= s.size[0] ? Vec4{left, top, right, top + 1} : Vec4{left, top, left + 1, bottom};
    inst.rect_ndc = {2 * (inst.rect[0] - 0.5f) / w - 1, 1 - 2 * (inst.rect[3] + 0.5f) / h,
                     2 * (inst.rect[2] + 0.5f) / w - 1, 1 - 2 * (inst.rect[1] - 0.5f) / h};
    mode = 2.0f;
  } else {
    inst.rect_ndc = {c[0] - half[0], c[1] - half[1], c[0] + half[0], c[1] + half[1]};
    // One value that is not finite discards the whole given pixel rectangle, and all four edges
    // are computed from the NDC size. That fallback leaves the build offset out, because it is
    // added for both cases below.
    const bool finite = std::all_of(s.pixel_rect.begin(), s.pixel_rect.end(), [](float v) { return std::isfinite(v); });
    Vec4 px = finite ? s.pixel_rect
                     : Vec4{(s.centre[0] - half[0]) * 0.5f * w, -(s.centre[1] + half[1]) * 0.5f * h,
                            (s.centre[0] + half[0]) * 0.5f * w, -(s.centre[1] - half[1]) * 0.5f * h};
    // Moves the rectangle from the surface's centre to its top left corner and adds the build
    // offset in the same step. With no offset and a width of 800, dx is 400, so a left edge of
    // -100 becomes 300.
    const float dx = (off[0] + 1) * 0.5f * w, dy = (1 - off[1]) * 0.5f * h;
    inst.rect = {px[0] + dx, px[1] + dy, px[2] + dx, px[3] + dy};
  }
  const float opacity = b.opacity;
  inst.radius = s.radius;
  // The batch's opacity goes into the alpha of fill, border and shadow; their colour channels stay
  // unmultiplied.
  inst.fill = {s.fill[0], s.fill[1], s.fill[2], s.fill[3] * opacity};
  inst.border = {s.border[0], s.border[1], s.border[2], s.border[3] * opacity};
  inst.border_width_and_padding = {s.border_width, mode, 0, 0};
  inst.border_side_mask = s.border_side_mask;
  inst.shadow_color = {s.shadow_color[0], s.shadow_color[1], s.shadow_color[2], s.shadow_color[3] * opacity};
  inst.shadow_sigma_spread = {s.shadow_sigma_spread[0], s.shadow_sigma_spread[1], 0, 0};
  inst.shadow_side_mask = s.shadow_side_mask;
  inst.clip_rect = clip.rect;
  inst.clip_radius = clip.radius;
  return inst;
}

bool plan_parts::draws_mesh(const SceneBatch& b) { return b.index_count != 0 && !b.vertices.empty() && !b.indices.empty(); }

// Looks at the spans alone. It can be true although add_underlines placed nothing, for instance
// when the layout is absent or the decorated part is empty.
bool plan_parts::underlines_text(const SceneBatch& b) {
  for (const BatchTextRun& run : b.text_runs)
    for (const auto& span : run.spans)
      if (span.decorated) return true;
  return false;
}

namespace {

/// The batch's transform entry, when its text is cut to its view.
const MeshTransform* text_entry(const Renderer& r, const SceneBatch& b) {
  const auto& entries = r.transforms->entries();
  // Null also when the batch's slot lies past the entries. The callers take null to mean that the
  // text is made whole, without a box. The pointer refers into the entries, so it should be used
  // at once and not kept.
  return r.texts_cut_to_views && b.transform_slot < entries.size() ? &entries[b.transform_slot] : nullptr;
}

}  // namespace

bool plan_parts::text_instances_current(const Renderer& r, const SceneBatch& b) {
  const MeshTransform* entry = text_entry(r, b);
  // A cache is usable when the atlas coordinates have not moved since it was made and it covers
  // what is seen. Without an entry, a cache that was cut to a box is refused, as it lacks glyphs
  // that nothing would add.
  return b.plan_cache && b.plan_cache->generation == r.glyphs->uv_generation() &&
         (entry ? text_cache_covers(*b.plan_cache, *entry) : !b.plan_cache->made_box);
}

const BatchPlanCache& plan_parts::text_instances(Renderer& r, std::size_t index, const Clip& clip, float w, float h,
                                                 bool metrics) {
  // Writable access to the batch, since the result is stored in it: an unchanged batch then hands
  // out the same instances in the next frame. The returned reference stays good until that cache
  // is replaced.
  SceneBatch& b = r.batches.batches_for_plan()[index];
  if (!text_instances_current(r, b)) {
    const auto started = std::chrono::steady_clock::now();
    b.plan_cache = prepare_text(r, b, clip, w, h, text_entry(r, b));
    if (metrics)
      note_text_prepare(r, b, std::chrono::steady_clock::now() - started, r.presentation.configuration.width,
                        r.presentation.configuration.height);
  }
  return *b.plan_cache;
}

namespace {

/// Reserves a list and, with metrics on, counts what the reservation
/// allocated as transient frame or staging memory.
struct Reserver {
  RendererActivity* transient = nullptr;

  template <class List>
  void operator()(List& list, std::uint64_t n, bool staging) const {
    // Just the growth counts: going from 100 to 160 elements of 8 bytes adds 480 bytes, and a list
    // that was large enough adds nothing. Without a counter the list is reserved all the same.
    const std::uint64_t before = list.capacity();
    list.reserve(static_cast<std::size_t>(n));
    if (!transient || list.capacity() <= before) return;
    const std::uint64_t bytes = sat_mul(static_cast<std::uint64_t>(list.capacity() - before),
                                        static_cast<std::uint64_t>(sizeof(list[0])));
    if (staging)
      count_transient(transient->transient_staging_allocs, transient->transient_staging_bytes, bytes);
    else
      count_transient(transient->transient_frame_allocs, transient->transient_frame_bytes, bytes);
  }
};

/// What one batch placed in the plan's lists, in draw order.
struct Entry {
  bool has_mesh = false;
  std::uint64_t mesh = 0;
  std::uint64_t group_order = 0;
  // First, count per list 1..10, each set as the batch is placed; left
  // uninitialised here, as zeroing them for each of thousands of batches
  // costs more than placing most batches.
  std::array<std::pair<std::size_t, std::size_t>, 11> ranges;
  std::int32_t layer = 0;
  std::uint64_t run = 0;  // entries of one run draw kind by kind
};

/// One build of the plan: the batches' instances staged and grouped into
/// ranges, then ordered into steps and spans.
class PlanBuild {
 public:
  // The float sizes are at least 1, so dividing by them stays finite on a surface of size zero,
  // while W and H keep the real size for the scissors. The reserver is held by reference and has
  // to outlive the build.
  PlanBuild(Renderer& r, RenderPlan& plan, const Reserver& reserve)
      : r(r),
        plan(plan),
        batches(r.batches.batches()),
        W(r.presentation.configuration.width),
        H(r.presentation.configuration.height),
        w(static_cast<float>(std::max(W, 1u))),
        h(static_cast<float>(std::max(H, 1u))),
        metrics(settings::metrics_enabled()),
        reserve(reserve) {}

  /// Empties the plan and the staging lists and reserves each once from
  /// estimates, so the build itself rarely grows one; each reservation that
  /// does enlarge an array is a transient allocation.
  void reserve_lists() {
    // The plan may arrive holding the previous frame's content, and the staging lists do after any
    // build, so both are emptied before anything is placed. Indices into them start from 0 again.
    plan.clear();
    r.staging.rounded_rects.clear();
    r.staging.images.clear();
    r.staging.filtered_images.clear();
    r.staging.glyphs.clear();
    r.staging.vertices.clear();
    r.staging.indices.clear();
    std::uint64_t visible_images = 0, shapes = 0, glyph_estimate = 0, underlined = 0;
    for (const SceneBatch& b : batches) {
      if (b.images)
        for (const ImageDraw& d : *b.images) visible_images += d.hidden == 0;
      if (b.rounded_rects) shapes += b.rounded_rects->size();
      // A batch whose glyphs are made already adds just those; another at most its layouts' glyphs.
      if (b.plan_cache) glyph_estimate += b.plan_cache->instances.size();
      for (const BatchTextRun& run : b.text_runs) {
        if (!b.plan_cache)
          if (const auto* layout = r.text_cache.find(run.key)) glyph_estimate += layout->glyphs.size();
        for (const auto& span : run.spans) underlined += span.decorated ? 1 : 0;
      }
    }
    const std::uint64_t batch_count = batches.size();
    // A guess and not a limit: a batch may open several ranges in one list, which then grows while
    // it is filled.
    const std::uint64_t per_kind = std::min(batch_count, shapes);
    reserve(plan.meshes, batch_count, false);
    for (int k = 1; k <= 8; ++k)
      if (k != kUnderlines) reserve(plan.rects[k], per_kind, false);
    reserve(plan.underlines, std::max<std::uint64_t>(batch_count, 1), false);
    reserve(plan.images, visible_images, false);
    reserve(plan.glyphs, glyph_estimate / 8 + 1, false);
    reserve(plan.spans, sat_mul(batch_count, std::uint64_t{4}), false);
    reserve(plan.drawn, batch_count, false);
    // Nine steps a batch for the kinds other than images and glyphs, one for each visible image,
    // and one for every eight glyphs. The multiplications and additions saturate, so a huge scene
    // cannot wrap round to a small number.
    reserve(plan.step_drawn,
            sat_add(sat_add(sat_mul(batch_count, std::uint64_t{9}), visible_images), glyph_estimate / 8 + 1), false);
    reserve(plan.steps, sat_add(sat_add(sat_mul(batch_count, std::uint64_t{9}), visible_images), glyph_estimate / 8 + 1),
            false);
    reserve(r.staging.images, visible_images, true);
    reserve(r.staging.filtered_images, visible_images, true);
    reserve(r.staging.rounded_rects, shapes, true);
    reserve(r.staging.glyphs, glyph_estimate, true);
    reserve(used_glyphs, glyph_estimate, true);
    // Four vertices and six indices for each decorated span, as if it lay on one line. A span that
    // wraps needs more, and the lists grow then.
    reserve(r.staging.vertices, sat_mul(underlined, std::uint64_t{4}), true);
    reserve(r.staging.indices, sat_mul(underlined, std::uint64_t{6}), true);
  }

  /// Places every batch, in draw order.
  void add_batches(const std::vector<std::size_t>& order) {
    reserve(entries, batches.size(), false);
    // Each batch adds one entry to entries and one to plan.drawn, so the same index refers to the
    // same batch in both; step_drawn relies on these indices.
    for (std::size_t n = 0; n < order.size(); ++n) add_batch(order, n);
  }

  // Steps and spans: run by run, kind by kind.
  void add_steps_and_spans() {
    // Entries of one run are adjacent, as the run number never falls. If batch A has a shape and
    // text and batch B a shape in a list drawn before glyphs, the steps are A's shape, B's shape,
    // A's text.
    for (std::size_t g = 0; g < entries.size();) {
      std::size_t end = g + 1;
      while (end < entries.size() && entries[end].run == entries[g].run) ++end;
      for (std::uint8_t kind : kKindOrder) {
        const std::size_t first = plan.steps.size();
        for (std::size_t n = g; n < end; ++n) {
          const auto here = static_cast<std::uint32_t>(n);
          if (kind == kMesh) {
            if (entries[n].has_mesh) {
              plan.steps.push_back({kMesh, entries[n].mesh});
              plan.step_drawn.push_back({here, here});
            }
          } else {
            // Goes through the ranges this entry opened. One that merely lengthened an earlier
            // range has a count of 0 here, and the step belongs to the entry that opened it.
            for (std::size_t i = 0; i < entries[n].ranges[kind].second; ++i) {
              const std::size_t range = entries[n].ranges[kind].first + i;
              plan.steps.push_back({kind, range});
              // First and last entry whose instances the step may draw. They differ when later
              // batches joined the range.
              plan.step_drawn.push_back({here, last_entry[kind][range]});
            }
          }
        }
        // A kind with no steps in this run leaves no span.
        if (plan.steps.size() > first)
          plan.spans.push_back(
              {entries[g].group_order, g, end - g, first, plan.steps.size() - first, entries[g].layer, kind});
      }
      g = end;
    }
  }

  /// The glyphs the plan draws, kept in the atlas.
  void touch_used_glyphs() {
    for (const GlyphKey& key : used_glyphs) r.glyphs->touch(key);
  }

 private:
  std::size_t list_size(int k) const {
    if (k == kUnderlines) return plan.underlines.size();
    if (k == kImages) return plan.images.size();
    if (k == kGlyphs) return plan.glyphs.size();
    return plan.rects[k].size();
  }
  // A range may take in the instances of the batches after the one that
  // opened it: per list, the last entry each range reaches.
  std::uint32_t range_count(int k, std::size_t i) const {
    // For underlines the number of indices serves as the count; the caller just compares it before
    // and after a batch.
    if (k == kUnderlines) return plan.underlines[i].index_count;
    if (k == kImages) return plan.images[i].count;
    if (k == kGlyphs) return plan.glyphs[i].count;
    return plan.rects[k][i].count;
  }

  void add_batch(const std::vector<std::size_t>& order, std::size_t n) {
    const std::size_t index = order[n];
    const SceneBatch& b = batches[index];
    // A run of one layer group draws kind by kind, meshes first. A mesh
    // painted after other kinds of the group starts a new run, so it stays
    // above what was painted before it.
    const bool has_mesh = plan_parts::draws_mesh(b);
    // Compared with the batch before it in draw order, not in the list of batches.
    bool new_run = n == 0 || b.layer != batches[order[n - 1]].layer || b.group_order != batches[order[n - 1]].group_order;
    // Looks for anything besides meshes placed since the run began. Two meshes and then a shape
    // stay in one run; a shape and then a mesh start a second one.
    for (int k = 1; k <= 10 && has_mesh && !new_run; ++k) new_run = list_size(k) > group_start[k];
    // Fixes where the new run's ranges begin. A later instance may join a range only above this
    // mark; joining an older one would draw it with the earlier run, below things it should cover.
    if (new_run)
      for (int k = 1; k <= 10; ++k) group_start[k] = list_size(k);
    Entry e;
    e.run = entries.empty() ? 0 : entries.back().run + (new_run ? 1 : 0);
    e.group_order = b.group_order;
    e.layer = b.layer;
    e.ranges[0] = {};
    // Lists 1 to 10, each written below before it is read.
    std::array<std::size_t, 11> before;
    std::array<std::uint32_t, 11> tail;
    before[0] = 0;
    tail[0] = 0;
    // Takes the size of each list and the length of its last range before placing. Together they
    // show afterwards which ranges the batch opened and whether it lengthened the one already
    // there.
    for (int k = 1; k <= 10; ++k) {
      before[k] = list_size(k);
      tail[k] = before[k] > 0 ? range_count(k, before[k] - 1) : 0;
    }

    const auto& bounds = b.effective_viewport;
    const Scissor scissor =
        scissor_for_bounds(bounds.bounds_centre[0], bounds.bounds_centre[1], bounds.bounds_size[0], bounds.bounds_size[1], W, H);
    NdcBox drawn;
    auto& rounded = r.staging.rounded_rects;
    const auto rounded_begin = static_cast<std::uint32_t>(rounded.size());
    const auto glyphs_begin = static_cast<std::uint32_t>(r.staging.glyphs.size());
    if (has_mesh) {
      bool square = true;
      // One pass gathers the drawn box and whether every vertex has a clip with square corners,
      // which the range keeps as a flag.
      for (const SceneVertex& v : b.vertices) {
        drawn.add(v.position);
        square = square && square_corners(v.clip_radius);
      }
      e.has_mesh = true;
      e.mesh = plan.meshes.size();
      plan.meshes.push_back({scissor, index, b.vertices.size() * sizeof(SceneVertex), b.indices.size() * 2, b.index_count,
                             static_cast<std::uint8_t>(square)});
    }
    const Clip clip = batch_clip(b.content_clip, w, h);
    // Shapes, images and text may be placed in this order whatever is on top, because kKindOrder
    // settles the drawing order within a run.
    if (b.rounded_rects) add_shapes(b, index, scissor, clip, drawn);
    if (b.images) add_images(b, index, scissor, clip, drawn);
    if (!b.text_runs.empty()) add_text(b, index, scissor, clip, drawn);
    // Records where the batch's rounded rectangles and glyphs lie in the staging lists, as begin
    // and end. This holds even where its instances joined another batch's range.
    plan.drawn.push_back({index, e.run, drawn.box, scissor, {rounded_begin, static_cast<std::uint32_t>(rounded.size())},
                          {glyphs_begin, static_cast<std::uint32_t>(r.staging.glyphs.size())},
                          static_cast<std::uint8_t>(
                              (has_mesh ? PlanBatch::kPlacedMesh : 0) |
                              (b.images && !b.images->empty() ? PlanBatch::kPlacedImages : 0) |
                              (plan_parts::underlines_text(b) ? PlanBatch::kPlacedUnderlines : 0))});
    for (int k = 1; k <= 10; ++k) {
      e.ranges[k] = {before[k], list_size(k) - before[k]};
      const auto here = static_cast<std::uint32_t>(entries.size());
      // If the last range that was there before has become longer, this batch joined it and is now
      // the last entry it reaches. Say A opens a range with 3 shapes and B adds 2: B opens none,
      // and the range's last entry becomes B.
      if (before[k] > 0 && range_count(k, before[k] - 1) != tail[k]) last_entry[k][before[k] - 1] = here;
      // The ranges opened by this batch reach no further than itself so far.
      last_entry[k].resize(list_size(k), here);
    }
    entries.push_back(e);
  }

  void add_shapes(const SceneBatch& b, std::size_t index, const Scissor& scissor, const Clip& clip, NdcBox& drawn) {
    auto& rounded = r.staging.rounded_rects;
    for (const ShapeDraw& s : *b.rounded_rects) {
      const auto [list, flag] = plan_parts::shape_list(s, clip);
      const auto i = static_cast<std::uint32_t>(rounded.size());
      auto& ranges = plan.rects[list];
      // One draw can cover several batches when transform slot, scissor and clip flag agree and
      // the instances are adjacent. All shape lists share one staging list: plain shapes at 0 and
      // 1, a shadow at 2 and a plain one at 3 give the plain ranges (0, 2) and (3, 1).
      if (ranges.size() > group_start[list] && batches[ranges.back().batch].transform_slot == b.transform_slot &&
          ranges.back().scissor == scissor && ranges.back().rectangular_clip == flag &&
          sat_add(ranges.back().first, ranges.back().count) == i)
        ranges.back().count = sat_add(ranges.back().count, 1u);
      else
        ranges.push_back({index, scissor, i, 1, flag});
      // The batch's build offset is already in the rectangle, so two opposite corners are enough
      // for the drawn box.
      const RoundedRectInstance inst = plan_parts::shape_instance(s, b, clip, w, h);
      drawn.add({inst.rect_ndc[0], inst.rect_ndc[1]});
      drawn.add({inst.rect_ndc[2], inst.rect_ndc[3]});
      rounded.push_back(inst);
    }
  }

  void add_images(const SceneBatch& b, std::size_t index, const Scissor& scissor, const Clip& clip, NdcBox& drawn) {
    auto& image_instances = r.staging.images;
    auto& filtered_instances = r.staging.filtered_images;
    const Vec2 off = b.build_offset;
    for (const ImageDraw& d : *b.images) {
      // Hidden images were uploaded with the frame's others but get no instance.
      if (d.hidden || !d.image) continue;
      const bool mask = d.image->alpha_mask;
      // A mask is never filtered, even if its draw carries a colour matrix. The square flag is
      // likewise worked out for masks alone, from both the image's corners and the clip's.
      const bool filtered = !mask && !identity_matrix(d);
      const bool square = mask && square_corners(d.radius) && square_corners(clip.radius);
      ImageSourceKind source = ImageSourceKind::OwnTexture;
      std::uint64_t key = d.image->source.id;
      Vec4 uv = d.uv_rect;
      // An image on an atlas page has its coordinates mapped into its part of the page: if that
      // spans 0.5 to 0.75, a u of 0.5 becomes 0.625. The page then replaces the image's id as key,
      // so different images on one page can share a range.
      if (const ImageAtlasEntry* placed = r.images->atlas_entry(key)) {
        source = ImageSourceKind::Page;
        const auto& p = placed->rect;
        uv = {p[0] + d.uv_rect[0] * (p[2] - p[0]), p[1] + d.uv_rect[1] * (p[3] - p[1]),
              p[0] + d.uv_rect[2] * (p[2] - p[0]), p[1] + d.uv_rect[3] * (p[3] - p[1])};
        key = placed->page;
      }
      // Filtered and plain instances lie in separate staging lists, so the index has to come from
      // the list this one will join.
      const auto i = static_cast<std::uint32_t>(filtered ? filtered_instances.size() : image_instances.size());
      auto& ranges = plan.images;
      // A new range starts with a count of 0, and the increment after it serves both cases.
      // Besides the state shared with shapes, the texture and the mask, filter and square flags
      // have to agree.
      if (!(ranges.size() > group_start[kImages] && ranges.back().source == source && ranges.back().texture_key == key &&
            ranges.back().alpha_mask == mask && ranges.back().filtered == filtered && ranges.back().square == square &&
            batches[ranges.back().batch].transform_slot == b.transform_slot && ranges.back().scissor == scissor &&
            sat_add(ranges.back().first, ranges.back().count) == i))
        ranges.push_back({source, key, index, scissor, i, 0, static_cast<std::uint8_t>(mask),
                          static_cast<std::uint8_t>(filtered), static_cast<std::uint8_t>(square)});
      ranges.back().count = sat_add(ranges.back().count, 1u);

      // The clip box, when given, replaces the image's rectangle for the pixel rectangle. The quad
      // itself still comes from the corners or from the image's own rectangle.
      const Vec4 rr = d.clip_box_flag ? d.clip_box : d.rect;
      const Vec2 rc{rr[0] + off[0], rr[1] + off[1]};
      auto to_px_x = [&](float x) { return (x + 1) * 0.5f * w; };
      auto to_px_y = [&](float y) { return (1 - y) * 0.5f * h; };
      Vec4 rect_px{to_px_x(rc[0] - rr[2] / 2), to_px_y(rc[1] + rr[3] / 2), to_px_x(rc[0] + rr[2] / 2),
                   to_px_y(rc[1] - rr[3] / 2)};
      std::array<Vec2, 4> positions;
      // With free corners the quad need not be upright. Unless a clip box sets the pixel
      // rectangle, it becomes the smallest upright one around all four corners.
      if (d.corners_flag & 1u) {
        for (int k = 0; k < 4; ++k) positions[k] = {d.corners[k][0] + off[0], d.corners[k][1] + off[1]};
        if (!d.clip_box_flag) {
          float l = INFINITY, t = INFINITY, rgt = -INFINITY, btm = -INFINITY;
          for (const Vec2& p : positions) {
            l = std::min(l, to_px_x(p[0]));
            rgt = std::max(rgt, to_px_x(p[0]));
            t = std::min(t, to_px_y(p[1]));
            btm = std::max(btm, to_px_y(p[1]));
          }
          rect_px = {l, t, rgt, btm};
        }
      } else {
        const Vec2 dc{d.rect[0] + off[0], d.rect[1] + off[1]};
        const float l = dc[0] - d.rect[2] / 2, rgt = dc[0] + d.rect[2] / 2;
        const float t = dc[1] + d.rect[3] / 2, btm = dc[1] - d.rect[3] / 2;
        positions = {Vec2{l, btm}, Vec2{rgt, btm}, Vec2{rgt, t}, Vec2{l, t}};
        if (d.image->source.stream != 0) {
          // A stream's frames are made on whole pixels of their widget's own
          // grid: the batch's move rounded to whole pixels (less than half a
          // pixel off), each texel lands on one pixel and is copied to the
          // window instead of resampled (blurred). Every quad of the batch
          // moves alike, so the runs of one frame stay side by side.
          const float mx = off[0] * 0.5f * w, my = -off[1] * 0.5f * h;
          // A move of 10.3 pixels gives dx -0.3, so the quad moves by 10. The y part is subtracted
          // below because NDC grows upwards, and the pixel rectangle shifts by the same amounts to
          // stay on the quad.
          const float dx = std::round(mx) - mx, dy = std::round(my) - my;
          for (Vec2& p : positions) p = {p[0] + dx * 2 / w, p[1] - dy * 2 / h};
          rect_px = {rect_px[0] + dx, rect_px[1] + dy, rect_px[2] + dx, rect_px[3] + dy};
        }
      }
      for (const Vec2& p : positions) drawn.add(p);
      const float a = d.tint[3] * b.opacity;
      // A mask keeps its colour apart from the alpha, while a picture's tint is multiplied by it.
      // A tint of {1, 0.5, 0, 0.5} at opacity 0.5 gives {1, 0.5, 0, 0.25} for a mask and {0.25,
      // 0.125, 0, 0.25} for a picture.
      const Vec4 tint = mask ? Vec4{d.tint[0], d.tint[1], d.tint[2], a} : Vec4{d.tint[0] * a, d.tint[1] * a, d.tint[2] * a, a};
      if (filtered) {
        FilteredImageInstance f;
        f.positions = positions;
        f.uv_min = {uv[0], uv[1]};
        f.uv_max = {uv[2], uv[3]};
        f.tint = tint;
        f.rect = rect_px;
        f.radius = d.radius;
        f.color_matrix = d.color_matrix;
        f.color_matrix_offset = d.color_offset;
        f.clip_rect = clip.rect;
        f.clip_radius = clip.radius;
        filtered_instances.push_back(f);
      } else {
        image_instances.push_back({positions, {uv[0], uv[1]}, {uv[2], uv[3]}, tint, rect_px, d.radius, clip.rect, clip.radius});
      }
    }
  }

  void add_text(const SceneBatch& b, std::size_t index, const Scissor& scissor, const Clip& clip, NdcBox& drawn) {
    const BatchPlanCache& cache = plan_parts::text_instances(r, index, clip, w, h, metrics);
    // The bounds mean something only once an instance has been joined into them.
    if (!cache.instances.empty()) {
      drawn.add({cache.bounds[0], cache.bounds[1]});
      drawn.add({cache.bounds[2], cache.bounds[3]});
    }
    // Cached ranges count from the cache's own first instance. If 100 glyphs are staged already, a
    // cached range that starts at 3 starts at 103 in the plan.
    const auto shift = static_cast<std::uint32_t>(r.staging.glyphs.size());
    r.staging.glyphs.insert(r.staging.glyphs.end(), cache.instances.begin(), cache.instances.end());
    // Collected now and touched after the upload. Several batches may use the same glyph, so a key
    // can occur more than once in this list.
    used_glyphs.insert(used_glyphs.end(), cache.keys.begin(), cache.keys.end());
    for (const BatchPlanCache::Range& range : cache.ranges) {
      const std::uint32_t first = shift + range.first;
      auto& glyphs = plan.glyphs;
      // Besides page, alpha and colour page, the transform slot and scissor have to match, since a
      // merged range keeps those of the batch that opened it.
      if (glyphs.size() > group_start[kGlyphs] && batches[glyphs.back().batch].transform_slot == b.transform_slot &&
          glyphs.back().scissor == scissor && glyphs.back().alpha == range.alpha &&
          glyphs.back().colour_page == range.colour_page && glyphs.back().page == range.page &&
          sat_add(glyphs.back().first, glyphs.back().count) == first)
        glyphs.back().count = sat_add(glyphs.back().count, range.count);
      else
        glyphs.push_back({scissor, index, range.page, first, range.count, range.alpha, range.colour_page});
    }
    // The vertices that add_underlines appends from here on widen the batch's drawn box, which
    // would otherwise cover the glyphs alone.
    const std::size_t underline_vertices = r.staging.vertices.size();
    add_underlines(r, plan, b, index, scissor, clip, w, h);
    for (std::size_t v = underline_vertices; v < r.staging.vertices.size(); ++v) drawn.add(r.staging.vertices[v].position);
  }

  Renderer& r;
  RenderPlan& plan;
  const std::vector<SceneBatch>& batches;
  const std::uint32_t W, H;
  const float w, h;
  const bool metrics;
  const Reserver& reserve;
  std::vector<GlyphKey> used_glyphs;
  std::vector<Entry> entries;
  // Size of each list when the current run began; ranges below this index are closed to new
  // instances.
  std::array<std::size_t, 11> group_start{};
  std::array<std::vector<std::uint32_t>, 11> last_entry;
};

/// The frame's instances into their GPU buffers.
void upload_staging(Renderer& r, bool metrics) {
  // The lists go up whole and in staged order, since the ranges address them by position. It runs
  // after all batches are placed, so each buffer is sized once in a build.
  gpu::Device& device = *r.device;
  std::uint64_t* const shrinks = metrics ? &r.activity.shared_buffer_shrinks : nullptr;
  upload(device, r.buffers.image_instances, r.staging.images, shrinks);
  upload(device, r.buffers.filtered_image_instances, r.staging.filtered_images, shrinks);
  upload(device, r.buffers.glyph_instances, r.staging.glyphs, shrinks);
  upload(device, r.buffers.scene_vertices, r.staging.vertices, shrinks);
  upload(device, r.buffers.scene_indices, r.staging.indices, shrinks);
  upload(device, r.buffers.rounded_rect_instances, r.staging.rounded_rects, shrinks);
}

/// With metrics on: what the plan uploaded, drew and grouped.
void count_plan_activity(Renderer& r, const RenderPlan& plan, const ImageMixCounters& mix) {
  // Counts the full size of the staged lists, although the upload may have sent just the part that
  // changed.
  r.activity.image_instance_upload_bytes += 56 * r.staging.vertices.size() + 160 * r.staging.glyphs.size() +
                                            128 * r.staging.images.size() + 208 * r.staging.filtered_images.size() +
                                            2 * r.staging.indices.size();
  r.activity.rounded_rect_bytes += 192 * r.staging.rounded_rects.size();
  RendererActivity& a = r.activity;
  a.page_uploads += mix.page_uploads;
  a.page_reuses += mix.page_reuses;
  a.page_fail_too_large += mix.page_fail_too_large;
  a.page_fail_empty_pixels += mix.page_fail_empty_pixels;
  a.page_fail_full += mix.page_fail_full;
  a.direct_uploads += mix.direct_uploads;
  // Images on atlas pages are counted apart from those with their own texture, each by draws and
  // by instances.
  for (const ImageRange& range : plan.images) {
    if (range.source == ImageSourceKind::OwnTexture) {
      ++a.direct_draws;
      a.direct_instances += range.count;
    } else {
      ++a.page_draws;
      a.page_instances += range.count;
    }
  }
  a.glyph_run_commands += plan.glyphs.size();
  for (const GlyphRange& range : plan.glyphs) a.glyph_run_instances += range.count;
  // Counts the text runs of all batches, including those that gave no glyph instance.
  for (const SceneBatch& b : r.batches.batches()) a.text_buffers += b.text_runs.size();
  a.segments += plan.spans.size();
  for (const PlanSpan& span : plan.spans) {
    a.segment_commands += span.step_count;
    a.segment_batch_spans += span.entry_count;
    if (span.kind == kMesh) ++a.mesh_segments;
    if (span.kind == kPlainRectsSlot0) ++a.solid_rect_segments;
    if (span.kind == kShadowRects || span.kind == kDecoratedRects) ++a.rounded_rect_segments;
    if (span.kind == kImages) ++a.image_segments;
    if (span.kind == kGlyphs) ++a.glyph_segments;
  }
}

RenderPlan build_plan_once(Renderer& r) {
  // Stays set until the end, so a build that is left early leaves the plan marked as stale.
  r.plan_stale = true;
  r.glyphs->advance_epoch();
  const auto& batches = r.batches.batches();
  ImageMixCounters mix;
  const bool metrics = settings::metrics_enabled();
  const std::vector<ImageSource> frame_images = upload_frame_images(r, batches, metrics ? &mix : nullptr);
  const std::vector<std::size_t> order = draw_order(batches);

  // Takes the last plan's lists to fill them again. Until the caller stores the result, the
  // renderer's own plan holds nothing to rely on; in a repeated build it has been moved from
  // already, which clear copes with.
  RenderPlan plan = std::move(r.plan);
  const Reserver reserve{metrics ? &r.activity : nullptr};
  PlanBuild build(r, plan, reserve);
  build.reserve_lists();
  if (RendererActivity* const transient = reserve.transient) {
    // The frame image list and the draw order were made above for this frame alone.
    if (frame_images.capacity() > 0)
      count_transient(transient->transient_frame_allocs, transient->transient_frame_bytes,
                      frame_images.capacity() * sizeof(ImageSource));
    if (order.capacity() > 0)
      count_transient(transient->transient_frame_allocs, transient->transient_frame_bytes,
                      order.capacity() * sizeof(std::size_t));
  }
  // The order matters: steps are read from the placed entries, the upload needs the finished
  // staging lists, and the activity count afterwards still reads those lists, which remain filled
  // until the next build.
  build.add_batches(order);
  build.add_steps_and_spans();
  upload_staging(r, metrics);
  build.touch_used_glyphs();
  if (metrics) {
    count_plan_activity(r, plan, mix);
    renderer_activity_report(r, std::chrono::steady_clock::now());
  }
  r.plan_stale = false;
  return plan;
}

}  // namespace

RenderPlan build_render_plan(Renderer& r) {
  // A glyph placed while the plan is built may grow its page, which moves
  // the v coordinates of the glyphs already on it: instances staged before
  // that are stale, so the plan is built again. Every glyph is placed by
  // then, so the second build grows nothing; a third is never needed but
  // bounds the loop.
  for (int build = 0;; ++build) {
    const std::uint64_t uvs = r.glyphs->uv_generation();
    RenderPlan plan = build_plan_once(r);
    // If the number was 7 and a placement made it 8, the first plan is dropped. In the second
    // build text_instances remakes every batch whose cache still carries 7, and the number reads 8
    // before and after.
    if (r.glyphs->uv_generation() == uvs || build == 2) return plan;
  }
}

}  // namespace qim::vantrel_renderer
