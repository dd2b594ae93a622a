/*
 * Measures, paints and hit-tests the two pages of a progress grid: a calendar in seven weekday
 * columns and a compact page of square cells. Painting and progress_grid_day_at share the same
 * layout helpers, slot_of with fits for the calendar and compact_grid_fit for the compact page, so
 * a change to a helper moves the picture and the targets together. Calendar rows have a fixed
 * height, and days in rows that do not fit are neither drawn nor hit. Compact cells instead shrink
 * or grow with the space.
 */
#include "wellbeing/widgets/progress_grid/grid_pages.h"

#include <algorithm>
#include <cmath>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"

namespace qim::vantrel_widgets::wellbeing::progress_grid {
namespace {

constexpr float kSide = 8.0f;        // px left and right of the columns
constexpr float kRowPitch = 19.0f;
constexpr float kFirstRowCentre = 35.0f;
constexpr float kBandTop = 23.0f;    // a row's hit band: 23..42 px below the top, plus 19 a row
constexpr float kBandBottom = 42.0f;
constexpr float kDot = 14.0f;
constexpr std::size_t kCountedDays = 28;
constexpr std::array<float, 4> kAllSides{1.0f, 1.0f, 1.0f, 1.0f};

std::array<float, 4> radii(float r) { return {r, r, r, r}; }

struct DaySlot {
  float column_left, column_width, centre_y;
  std::uint64_t row;
};

// With a week offset of 3, day 10 has position 13: row 1, column 6, centred at 35 + 19 = 54 px.
DaySlot slot_of(const GridContent& g, const PxFrame& f, std::uint64_t day) {
  const float column_width = std::max(f.width_px() - 2.0f * kSide, 0.0f) / 7.0f;
  const std::uint64_t p = day + g.week_start_offset % 7;
  const std::uint64_t row = p / 7;
  return {kSide + column_width * static_cast<float>(p % 7), column_width,
          kFirstRowCentre + kRowPitch * static_cast<float>(row), row};
}

// A row fits when the bottom of its dot does: 35 px plus half of 14 is the 42 px of the first row.
// The small tolerance keeps rounding from dropping a row that fits exactly.
bool fits(const GridContent& g, const PxFrame& f, const DaySlot& s) {
  return kBandBottom + kRowPitch * static_cast<float>(s.row) <= g.usable_height(f) + 1e-3f;
}

void paint_bar(DisplayList& out, const PxFrame& f, const DaySlot& s, const DayCell& day, const DayProgress& p,
               const WellbeingColours& c, bool selected, const vantrel_theme::Theme& t) {
  const float w = std::max(s.column_width - 8.0f, 4.0f), h = 8.0f;
  const float cx = s.column_left + s.column_width * 0.5f;
  const Rgba bar = day_bar_colour(day.state, c);
  // Selection wins over the empty border, and otherwise the border takes the colour of the bar.
  const Rgba border = selected ? c[8] : p.kind == ProgressKind::Empty ? c[7] : bar;
  const Rect track = f.centred(cx, s.centre_y, w, h);
  paint_rounded_rect(out, track, f.ctx, radii(2.0f), c[5], border, selected ? 1.5f : 0.75f, kAllSides);
  // A fraction that is not finite counts as 0 and leaves the bare track.
  const double fraction = std::isfinite(p.fraction) ? p.fraction : 0.0;
  if (p.kind == ProgressKind::Fraction && fraction > 0.0) {
    const float filled = w * static_cast<float>(std::min(fraction, 1.0));
    paint_rounded_rect(out, f.box(cx - w * 0.5f, s.centre_y - h * 0.5f, filled, h), f.ctx, radii(2.0f), bar, {}, 0.0f,
                       kAllSides);
  }
  if (p.target_count > 1) {
    // At most 20 segments, and none narrower than 4 px. A bar 41 px wide has room for 10, so a
    // target of 8 gives 8 segments with 7 ticks, and a target of 30 gives 10 with 9.
    const auto segments = std::min<std::uint64_t>({p.target_count, 20, static_cast<std::uint64_t>(w / 4.0f)});
    const Rgba tick{t.surface_fill};
    for (std::uint64_t j = 1; j < segments; ++j) {
      const float x = cx - w * 0.5f + w * static_cast<float>(j) / static_cast<float>(segments);
      // Painted after the fill and in the surface colour, so the ticks look like gaps in the bar.
      paint_plain_box(out, f.centred(x, s.centre_y, 0.75f, h), tick);
    }
  }
  if (p.kind == ProgressKind::Empty) paint_plain_box(out, f.centred(cx, s.centre_y, 3.0f, 1.0f), c[7]);
}

}  // namespace

// Tries each column count and keeps the one with the largest square cell; on a tie the fewer
// columns stay. For 28 cells in 296 x 126 px the area is 280 x 100, and 10 columns by 3 rows give
// cells of 28 px, against 25 px for 7 by 4.
CompactFit compact_grid_fit(float width_px, float height_px, std::uint64_t cells) {
  const float area_w = std::max(width_px - 2.0f * kSide, 0.0f);
  const float area_h = std::max(height_px - 4.0f - 22.0f, 0.0f);
  const std::uint64_t n = std::max<std::uint64_t>(cells, 1);
  CompactFit best;
  // Below any real size, so the first candidate is taken even when the area is zero and columns is
  // at least 1, which the callers divide by.
  best.cell = -1.0f;
  for (std::uint64_t cols = 1; cols <= n; ++cols) {
    const std::uint64_t rows = (n + cols - 1) / cols;
    const float cell = std::min(area_w / static_cast<float>(cols), area_h / static_cast<float>(rows));
    if (cell > best.cell) best = {cols, rows, cell, 0.0f, 0.0f};
  }
  best.left = (width_px - best.cell * static_cast<float>(best.columns)) * 0.5f;
  best.top = 4.0f + (area_h - best.cell * static_cast<float>(best.rows)) * 0.5f;
  return best;
}

float progress_grid_preferred_height(std::size_t days, std::uint64_t week_start_offset, bool compact_page) {
  const std::uint64_t positions = std::min(days, kCountedDays) + week_start_offset % 7;
  // Rounds up to whole weeks: 28 days with an offset of 3 take 31 positions, so 5 rows and 5 * 19
  // + 26 = 121 px.
  const std::uint64_t rows = (positions + 6) / 7;
  return kRowPitch * static_cast<float>(rows) + 26.0f + (compact_page ? kMarkerBand : 0.0f);
}

// The index returned refers to compact_cells on the compact page and to days on the calendar page.
std::optional<std::uint64_t> progress_grid_day_at(const GridContent& g, bool compact_page, const PxFrame& f, float x,
                                                  float y) {
  if (!f.local.contains(x, y)) return std::nullopt;
  const float px = f.px_from_left(x), py = f.px_from_top(y);
  if (compact_page) {
    if (!g.has_compact_page()) return std::nullopt;
    const CompactFit fit = compact_grid_fit(f.width_px(), f.height_px(), g.compact_cells.size());
    if (!(fit.cell > 0.0f)) return std::nullopt;
    const float gx = px - fit.left, gy = py - fit.top;
    // Must come before the casts, since a value just below 0 would truncate to 0 and hit the first
    // column or row.
    if (gx < 0.0f || gy < 0.0f) return std::nullopt;
    const auto col = static_cast<std::uint64_t>(gx / fit.cell), row = static_cast<std::uint64_t>(gy / fit.cell);
    if (col >= fit.columns || row >= fit.rows) return std::nullopt;
    const std::uint64_t index = row * fit.columns + col;
    // The last row may be only partly filled, so a point in the grid can lie past the last cell.
    return index < g.compact_cells.size() ? std::optional(index) : std::nullopt;
  }
  for (std::uint64_t i = 0; i < g.days.size(); ++i) {
    const DaySlot s = slot_of(g, f, i);
    if (!fits(g, f, s)) break;  // later days sit in lower rows
    const float top = kBandTop + kRowPitch * static_cast<float>(s.row);
    // Both edges count as inside, so on a shared edge the earlier day wins.
    if (px >= s.column_left && px <= s.column_left + s.column_width && py >= top && py <= top + kRowPitch) return i;
  }
  return std::nullopt;
}

void paint_state_dot(DisplayList& out, const Rect& dot, const LayoutContext& ctx, const DayCell& day,
                     const WellbeingColours& colours, bool selected) {
  const StateColours sc = day_state_colours(day, colours);
  paint_rounded_rect(out, dot, ctx, radii(day.state == 0 ? 2.0f : 6.0f), sc.fill, selected ? colours[8] : sc.border,
                     selected ? 2.0f : 1.0f, kAllSides);
}

void paint_calendar_page(DisplayList& out, const GridContent& g, const PxFrame& f, const WellbeingColours& colours) {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  // Without exactly seven labels the header is left out, but the rows keep their place below it.
  if (g.weekday_labels.size() == 7) {
    const float column_width = std::max(f.width_px() - 2.0f * kSide, 0.0f) / 7.0f;
    std::array<std::uint8_t, 6> style{};
    style[kAlignByte] = 2;
    for (std::size_t c = 0; c < 7; ++c) {
      const Rect band = f.box(kSide + column_width * static_cast<float>(c), 3.0f, column_width, 19.0f);
      paint_text_layout(out, text_run(g.weekday_labels[c], band, text_px(11.0f, f.ctx.scale), text_px(16.0f, f.ctx.scale),
                                      t.text_secondary_colour, style),
                        std::nullopt);
    }
  }
  for (std::uint64_t i = 0; i < g.days.size(); ++i) {
    const DaySlot s = slot_of(g, f, i);
    if (!fits(g, f, s)) break;
    const bool selected = g.calendar_selection == i;
    // progress may be shorter than days; days past its end get a dot.
    const bool bar = i < g.progress.size() && g.progress[i].kind != ProgressKind::NoBar;
    if (bar) {
      paint_bar(out, f, s, g.days[i], g.progress[i], colours, selected, t);
    } else {
      paint_state_dot(out, f.centred(s.column_left + s.column_width * 0.5f, s.centre_y, kDot, kDot), f.ctx, g.days[i],
                      colours, selected);
    }
  }
}

void paint_compact_page(DisplayList& out, const GridContent& g, const PxFrame& f, const WellbeingColours& colours) {
  if (!g.has_compact_page()) return;
  const CompactFit fit = compact_grid_fit(f.width_px(), f.height_px(), g.compact_cells.size());
  if (!(fit.cell > 0.0f)) return;
  // The gap between cells is 18 % of the cell, at most 2 px: a cell of 28 px paints 26 px, one of
  // 5 px paints 4.1.
  const float side = fit.cell - std::min(0.18f * fit.cell, 2.0f);
  const float radius = std::min(0.22f * side, 2.0f);
  for (std::uint64_t j = 0; j < g.compact_cells.size(); ++j) {
    const float cx = fit.left + fit.cell * (static_cast<float>(j % fit.columns) + 0.5f);
    const float cy = fit.top + fit.cell * (static_cast<float>(j / fit.columns) + 0.5f);
    const StateColours sc = day_state_colours(g.compact_cells[j], colours);
    const bool selected = g.compact_selection == j;
    paint_rounded_rect(out, f.centred(cx, cy, side, side), f.ctx, radii(radius), sc.fill,
                       selected ? colours[8] : sc.border, selected ? 1.0f : 0.5f, kAllSides);
  }
}

}  // namespace qim::vantrel_widgets::wellbeing::progress_grid
