/*
 * Paints one frame of the selection ring, handles and buttons and records where the controls can
 * be hit. It picks the selected cells, refreshes the cached loops and artwork images if they no
 * longer fit, and derives the fade and march from the time since the selection first appeared. The
 * start and end cells then place the handles, the start cell places the buttons, and the loops
 * place the dots or sprites. Drawing is relative to the grid's centre, while hit rectangles stay
 * in the same space as the grid itself. What must last between frames, such as the button offset,
 * is kept in the view state.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/range_outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/rotated_image.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelCalendar/calendar_labels/calendar_labels.h"
#include "vantrel_widgets/vantrelCalendar/text_contrast/text_contrast.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/range_geometry.h"
#include "vantrel_widgets/vantrelIcon/icon_image.h"

namespace qim::vantrel_widgets::vantrel_calendar {

namespace {

constexpr float kRevealSeconds = 0.18f;
constexpr float kDotRadiusPx = 1.4f;
constexpr float kMarchPxPerSecond = 16.0f;
constexpr float kHandleTargetPx = 30.0f;
constexpr float kHandleIconPx = 24.0f;
constexpr float kSpriteCyclesPerSecond = 0.08f;

// Reorders the colour so that red is in the lowest byte and replaces its alpha with the fade:
// 0xFF112233 at 0.5 becomes 0x80332211.
std::uint32_t packed_with_alpha_byte(std::uint32_t argb, float fade) {
  const std::uint32_t r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
  const auto a = static_cast<std::uint32_t>(std::clamp(std::round(fade * 255.0f), 0.0f, 255.0f));
  return r | g << 8 | b << 16 | a << 24;
}

void push_dot(DisplayList& list, float x, float y, float radius_px, const std::array<float, 4>& colour,
              const LayoutContext& v) {
  // A square whose corner radius is half its side, which makes a circle.
  const Rect r{x, y, v.px_to_units_x(2 * radius_px), v.px_to_units_y(2 * radius_px)};
  paint_rounded_rect(list, r, v, {radius_px, radius_px, radius_px, radius_px}, colour, {0, 0, 0, 0}, 0.0f,
                     {0, 0, 0, 0});
}

/// A point `distance` along the loop (logical px relative to the anchor).
std::array<float, 2> point_along(const RangeOutlineLoop& loop, float distance) {
  // Finds the first edge that ends beyond the distance. With edge ends at 35, 70, 105 and 140,
  // distance 50 falls on edge 1, 15 / 35 of the way along. The cap on the index keeps a distance
  // equal to the perimeter on the last edge.
  const auto it = std::upper_bound(loop.cumulative.begin(), loop.cumulative.end(), distance);
  const std::size_t i = std::min<std::size_t>(it - loop.cumulative.begin(), loop.points.size() - 1);
  const float start = i == 0 ? 0.0f : loop.cumulative[i - 1];
  const float len = loop.cumulative[i] - start;
  const auto& a = loop.points[i];
  const auto& b = loop.points[(i + 1) % loop.points.size()];
  const float f = len > 0 ? (distance - start) / len : 0.0f;
  return {a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f};
}

/// The sprite standing in for dot `g` at `distance` along a loop of `perimeter`:
/// its tint runs through the sprites' tints around the loop, and a pulsing
/// sprite warms, turns and swells in a slow wave that differs per dot.
void push_sprite(DisplayList& list, const std::vector<PreparedArtworkImage>& sprites, std::uint64_t g, float distance,
                 float perimeter, float march, float visibility, std::array<float, 2> centre, const LayoutContext& v) {
  // Must not be zero: it is used as a divisor below, so the caller draws plain dots when there are
  // no sprites.
  const std::size_t m = sprites.size();
  float phase = distance / perimeter + kSpriteCyclesPerSecond * march;
  phase -= std::floor(phase);
  // With three sprites, phase 0.5 gives 1.5, halfway between the tints of sprites 1 and 2. The
  // last tint blends back into the first, so the loop shows no seam.
  const float x = float(m) * phase;
  const std::size_t lo = std::min(static_cast<std::size_t>(x), m - 1);
  const float f = x - float(lo);
  const auto& a = sprites[lo].tint;
  const auto& b = sprites[(lo + 1) % m].tint;
  std::array<float, 4> tint{};
  for (std::size_t k = 0; k < 4; ++k) tint[k] = a[k] + (b[k] - a[k]) * f;
  tint[3] *= visibility;
  // The image follows the dot's number, not its place, so a dot keeps its drawing while its tint
  // changes on the way round.
  const PreparedArtworkImage& sprite = sprites[g % m];
  float rotation = 0, scale = 1;
  if (sprite.pulse) {
    // Swings between 0 and 0.45 every 3.2 seconds, offset by the dot's number so that neighbours
    // are out of step. At the peak the tint has moved 45% of the way to the warm colour and the
    // scale is 1.054.
    const float p = (1.0f - std::cos((float(g) * 0.381966f + march / 3.2f) * 2.0f * std::numbers::pi_v<float>)) * 0.225f;
    tint[0] += (1.0f - tint[0]) * p;
    tint[1] += (0.72f - tint[1]) * p;
    tint[2] += (0.02f - tint[2]) * p;
    rotation = float(g) * 0.7f + 1.8f * march;
    scale = 1.0f + 0.12f * p;
  }
  push_rotated_image(sprite.image, sprite.size, list, centre, v, tint, rotation, scale);
}

}  // namespace

void month_range_outline_paint(const CalendarViewHandle& handle, DisplayList& out,
                               const std::vector<DayCellRect>& cells, const Rect& grid, const LayoutContext& v,
                               const MonthColourSet& colours, RangeVariant variant, const std::string& confirm_label,
                               const std::string& cancel_label) {
  const Instant now = handle.now();
  auto s = handle.lock();
  // Runs before the range is read, so a change it makes to the range already shows in this paint.
  s->fire_long_press(now);
  // Cleared ahead of the early return, so that no hit rectangles remain once there is no range.
  s->selection_targets.clear();
  if (!s->range_start || !(grid.width > 0) || !(grid.height > 0)) return;
  // Without an end the range is a single day, and both handles sit on the same cell.
  const Day first = *s->range_start, last = s->range_end.value_or(first);

  std::vector<DayCellRect> selected;
  for (const auto& c : cells)
    if (c.date >= first && c.date <= last) selected.push_back(c);
  // Gives the cells a fixed order, which the match by position needs, and makes the earliest
  // visible day the anchor.
  std::stable_sort(selected.begin(), selected.end(), [](const auto& a, const auto& b) { return a.date < b.date; });

  auto& cache = s->outline_cache;
  std::vector<CellBox> boxes;
  if (!selected.empty()) {
    const std::array<float, 2> anchor{v.units_to_px_x(selected[0].cx), v.units_to_px_y(selected[0].cy)};
    for (const auto& c : selected)
      boxes.push_back({v.units_to_px_x(c.cx) - anchor[0], v.units_to_px_y(c.cy) - anchor[1],
                       v.units_to_px_x(c.width), v.units_to_px_y(c.height)});
    // The boxes are relative to the first cell, so scrolling the whole selection changes only the
    // anchor and the loops are reused. On a match the stored cells stay as they were, so small
    // shifts cannot add up unnoticed: the comparison is with the cells the loops were built from.
    if (!range_outline_cells_match(cache.cells, boxes)) {
      cache.cells = boxes;
      cache.loops = build_range_outline_loops(boxes);
    }
    cache.anchor = anchor;
  } else {
    cache.cells.clear();
    cache.loops.clear();
  }

  update_range_artwork_cache(cache.artwork, colours.range_artwork);
  const RangeArtworkCache& art = cache.artwork;

  // The clock starts at the first paint that finds no start time, and later paints measure from
  // there.
  if (!s->selection_shown_at) s->selection_shown_at = now;
  const float t = std::chrono::duration<float>(now - *s->selection_shown_at).count();
  const float a = std::min(t / kRevealSeconds, 1.0f);
  // Eases in and out: 0.09 s into the reveal a is 0.5 and the factor is 0.5, which is then
  // multiplied by the outline's own alpha.
  const float fade = (3.0f - 2.0f * a) * a * a * colours.range_outline[3];
  // Seconds since the reveal ended, so marching and spinning start from rest.
  const float march = std::max(t - kRevealSeconds, 0.0f);
  const std::uint32_t label_colour = packed_with_alpha_byte(
      contrast_text_colour({colours.range_outline[0], colours.range_outline[1], colours.range_outline[2]}), fade);
  s->selection_area = grid;

  // Either stays null when its day is not among the given cells; its handle is then left out, and
  // without a start cell the buttons are too.
  const DayCellRect* start_cell = nullptr;
  const DayCellRect* end_cell = nullptr;
  for (const auto& c : selected) {
    if (c.date == first) start_cell = &c;
    if (c.date == last) end_cell = &c;
  }
  auto rect_of = [](const DayCellRect& c) { return Rect{c.cx, c.cy, c.width, c.height}; };
  cache.start_handle_anchor = start_cell ? std::optional<Rect>(rect_of(*start_cell)) : std::nullopt;
  cache.end_handle_anchor = end_cell ? std::optional<Rect>(rect_of(*end_cell)) : std::nullopt;

  // Kept apart because the handles and buttons are built first but must lie over the dots.
  DisplayList dots, controls;
  std::array<float, 4> outline = colours.range_outline;
  // Handles.
  const float radius = variant == RangeVariant::Month ? 7.0f : 10.0f;
  const float inset = variant == RangeVariant::Month ? 14.0f : 44.0f;
  const float target_w = v.px_to_units_x(kHandleTargetPx), target_h = v.px_to_units_y(kHandleTargetPx);
  auto handle_at = [&](const DayCellRect& c, bool start) {
    // The cap of 40% of the cell width keeps the two handles of a single-day range from crossing:
    // in a 30 px wide month cell they sit 12 px from either side.
    const float in_x = v.px_to_units_x(std::min(inset, 0.4f * v.units_to_px_x(c.width)));
    const float x = start ? c.cx - c.width * 0.5f + in_x : c.cx + c.width * 0.5f - in_x;
    // The start handle sits at the top edge and the end handle at the bottom, 2.5 px inside like
    // the loops, so both lie on the dotted line.
    const float y = start ? c.cy + c.height * 0.5f - v.px_to_units_y(2.5f) : c.cy - c.height * 0.5f + v.px_to_units_y(2.5f);
    s->selection_targets.push_back({static_cast<std::uint8_t>(start ? SelectionTarget::StartHandle
                                                                    : SelectionTarget::EndHandle),
                                    x, y, target_w, target_h});
    // When the artwork's handle image could not be prepared, the round handle below is drawn
    // instead.
    if (art.handle) {
      auto tint = art.handle->tint;
      tint[3] *= fade;
      push_rotated_image(art.handle->image, art.handle->size, controls, {x - grid.x, y - grid.y}, v, tint,
                         art.artwork->spin_rate * march, 1.0f);
      return;
    }
    push_dot(controls, x - grid.x, y - grid.y, radius, {outline[0], outline[1], outline[2], fade}, v);
    if (variant == RangeVariant::Agenda) {
      const IconRequest icon{vantrel_icon::icon_catalog_find(start ? "calendar-range-up" : "calendar-range-down"),
                             kHandleIconPx, label_colour};
      display_list_append(controls, prepare_icon_image(icon, Rect{x - grid.x, y - grid.y, target_w, target_h}, v));
    }
  };
  if (start_cell) handle_at(*start_cell, true);
  if (end_cell) handle_at(*end_cell, false);

  // Buttons near the start.
  if (start_cell) {
    float w1 = std::max(text_advance_width(confirm_label, 11) + 22.0f, 44.0f);
    float w2 = std::max(text_advance_width(cancel_label, 11) + 22.0f, 44.0f);
    const float grid_w_px = v.units_to_px_x(grid.width), grid_h_px = v.units_to_px_y(grid.height);
    float gap = std::min(12.0f, 0.1f * grid_w_px);
    const float height = std::min(24.0f, grid_h_px);
    // Shrinks the buttons and gap together to fit: in a 90 px grid, 44 + 9 + 44 = 97 is scaled by
    // about 0.93.
    if (w1 + gap + w2 > grid_w_px) {
      const float k = grid_w_px / (w1 + gap + w2);
      w1 *= k;
      w2 *= k;
      gap *= k;
    }
    const float group_w = v.px_to_units_x(w1 + gap + w2);
    // Centres the pair on the start cell and shifts it to stay inside the grid; if both limits
    // conflict, the left edge wins.
    const float left = std::min(std::max(start_cell->cx - group_w * 0.5f, grid.min_x()),
                                std::max(grid.max_x() - group_w, grid.min_x()));
    const float half_h = v.px_to_units_y(height) * 0.5f;
    const float cell_top = start_cell->cy + start_cell->height * 0.5f;
    const float cell_bottom = start_cell->cy - start_cell->height * 0.5f;
    float y;
    // The place is chosen once per start day and kept as a pixel offset from the cell's top, so
    // the buttons scroll with the cell instead of being fitted to the grid again in each paint.
    if (s->label_for == first) {
      y = cell_top - v.px_to_units_y(s->label_offset);
    } else {
      const float target = variant == RangeVariant::Month ? cell_top - v.px_to_units_y(32) : start_cell->cy;
      // Keeps the buttons inside both the cell and the grid. With a cell from -50 to 50 px, 24 px
      // buttons and a roomy grid, the limits are -38 and 38, so the month target of 18 stands. In
      // a cell lower than the buttons both limits fall on its centre.
      float lo = std::max(std::min(cell_bottom + half_h, start_cell->cy), grid.min_y() + half_h);
      float hi = std::min(std::max(cell_top - half_h, start_cell->cy), grid.max_y() - half_h);
      // Too little of the cell lies within the grid, so the grid's limits are dropped and the
      // buttons stay with the cell.
      if (lo > hi) {
        lo = std::min(cell_bottom + half_h, start_cell->cy);
        hi = std::max(cell_top - half_h, start_cell->cy);
      }
      y = std::clamp(target, lo, std::max(lo, hi));
      s->label_for = first;
      s->label_offset = v.units_to_px_y(cell_top - y);
    }
    const float bw1 = v.px_to_units_x(w1), bw2 = v.px_to_units_x(w2);
    const Rect confirm{left + bw1 * 0.5f, y, bw1, half_h * 2};
    const Rect cancel{left + bw1 + v.px_to_units_x(gap) + bw2 * 0.5f, y, bw2, half_h * 2};
    // Both go in at the front, so the final order is Cancel, Confirm, then the handles.
    s->selection_targets.insert(s->selection_targets.begin(),
                                {SelectionTarget::Confirm, confirm.x, confirm.y, confirm.width, confirm.height});
    s->selection_targets.insert(s->selection_targets.begin(),
                                {SelectionTarget::Cancel, cancel.x, cancel.y, cancel.width, cancel.height});
    std::array<std::uint8_t, 6> centred{};
    centred[kAlignByte] = 2;
    for (const auto& [r, label] : {std::pair{confirm, &confirm_label}, std::pair{cancel, &cancel_label}}) {
      const Rect local = r.moved(-grid.x, -grid.y);
      paint_rounded_rect(controls, local, v, {12, 12, 12, 12}, {outline[0], outline[1], outline[2], fade},
                         {0, 0, 0, 0}, 0.0f, {0, 0, 0, 0});
      paint_text_layout(controls, text_run(*label, local, text_px(11, v.scale), text_px(13.2f, v.scale), label_colour,
                                           centred),
                        std::nullopt);
    }
  }

  // Dots (or sprites) marching along every loop; g numbers them over all loops.
  std::uint64_t g = 0;
  for (const auto& loop : cache.loops) {
    const float p = loop.perimeter;
    const float spacing = p / float(loop.dot_count);
    // The ring grows both ways from the top-left corner and closes at the far side when a reaches
    // 1.
    const float reveal = p * 0.5f * a;
    for (std::uint64_t i = 0; i < loop.dot_count; ++i, ++g) {
      const float e = float(i) * spacing;
      float vis = 1.0f;
      if (t <= 0) vis = 0;
      else if (t < kRevealSeconds) vis = std::clamp((reveal - std::min(e, p - e)) / 2.0f + 1.0f, 0.0f, 1.0f);
      if (vis <= 0) continue;
      // Wraps at the perimeter, so a dot passing the last corner goes on from the first.
      float d = std::fmod(e + kMarchPxPerSecond * march, p);
      if (d < 0) d += p;
      const auto pt = point_along(loop, d);
      const float x = v.px_to_units_x(pt[0] + cache.anchor[0]);
      const float y = v.px_to_units_y(pt[1] + cache.anchor[1]);
      if (!grid.contains(x, y)) continue;
      if (art.sprites.empty())
        push_dot(dots, x - grid.x, y - grid.y, kDotRadiusPx, {outline[0], outline[1], outline[2], vis}, v);
      else
        push_sprite(dots, art.sprites, g, d, p, march, vis, {x - grid.x, y - grid.y}, v);
    }
  }
  push_nested(out, std::move(dots), grid, {}, true);
  push_nested(out, std::move(controls), grid, {}, true);
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
