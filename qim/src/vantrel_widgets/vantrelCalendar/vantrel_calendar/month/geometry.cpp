/*
 * Turns scroll, zoom and focus state into the rectangles of week rows and day columns, and maps
 * points back to days. Positions are in window units, two to a window side with y pointing up, and
 * rows are numbered from the anchor week as row 0. Painting rectangles and hit tests go through
 * the same row and column functions, so they agree at any moment of an animation. Several of the
 * readers also end an animation whose time is up, so they change the view state and their order
 * matters. The last part picks the current month and fades its tint.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/geometry.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace qim::vantrel_widgets::vantrel_calendar {

namespace {

using namespace std::chrono_literals;

// The same duration as kAnimationSeconds: this one decides when zoom and focus animations end, the
// other how far they have come, so a difference would make them jump or stall at the end.
constexpr auto kAnimation = 220ms;
constexpr float kAnimationSeconds = 0.22f;
// A fully expanded row is 1.64 base rows high, and a fully widened column takes 2.16 sevenths of
// the width, while the others keep at least 0.56 of a seventh.
constexpr float kRowGrowth = 0.64f;
constexpr float kColumnGrowth = 1.16f;
constexpr float kMinColumnShare = 0.56f;
constexpr int kExtraRows = 4;
// A month's tint fade begins a quarter of the way in, three 60 Hz ticks (so
// its frames stay on the tick grid): the smoothstep's first quarter moves the
// tint by a sixth, which the first frame after the switch would not show.
// Started there, that frame already shows the new month's tint on its way,
// and the fade still runs 150 ms.
constexpr std::chrono::nanoseconds kMonthFillLead{3 * 16'666'667};

float seconds(Instant::duration d) { return std::chrono::duration<float>(d).count(); }
float ease_out_cubic(float p) { return 1.0f - std::pow(1.0f - p, 3.0f); }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

std::int32_t saturate(double v) {
  // Casting NaN or an out-of-range double to an integer is undefined, so NaN becomes 0 and the
  // rest is clamped first.
  if (std::isnan(v)) return 0;
  return static_cast<std::int32_t>(std::clamp(v, double(std::numeric_limits<std::int32_t>::min()),
                                              double(std::numeric_limits<std::int32_t>::max())));
}

/// `offset` as far as the screen can tell positions apart: on a grid of a
/// 64th of a device pixel. With the grid six rows high the view's centre lies
/// on a row boundary whenever the rows rest aligned, and notches down and
/// back up leave a residue of a millionth of a pixel either side of it; read
/// as it is, that residue alone would tip the centre into the other month and
/// start a tint fade at a position already shown.
float shown_offset(float offset, float height_px) {
  if (!(height_px > 0) || !std::isfinite(offset)) return offset;
  const float step = 2.0f / (height_px * 64.0f);
  return std::round(offset / step) * step;
}

FocusSpec spec_of(const MonthViewState& w, MaybeDay d) {
  if (!d) return std::nullopt;
  return FocusPlacement{week_index(w.anchor_week, *d), week_column(w.anchor_week, *d)};
}

bool previous_present(const MonthViewState& w) {
  return w.previous_focus && w.zoom_enabled && (w.previous_focus_progress > kNearZero || w.zoom_on_tap);
}

}  // namespace

std::int32_t saturating_ceil(float value) { return saturate(std::ceil(double(value))); }
std::int32_t saturating_round(float value) { return saturate(std::round(double(value))); }

// The header takes the top and never more than the whole height, so in a very low rectangle the
// grid shrinks to zero height instead of going negative.
std::pair<Rect, Rect> header_and_grid(const Rect& rect, const LayoutContext& v) {
  const float h = std::min(2.0f * kHeaderPt * v.scale / std::max(v.height, 1.0f), std::max(rect.height, 0.0f));
  const float top = rect.max_y();
  const Rect header{rect.x, top - h * 0.5f, rect.width, h};
  const float grid_h = std::max(rect.height - h, 0.0f);
  const Rect grid{rect.x, rect.min_y() + grid_h * 0.5f, rect.width, grid_h};
  return {header, grid};
}

// A sixth of the grid, but at least 64 logical px: a grid of 600 px has rows of 100 px, while one
// of 300 px keeps 64 px rows and shows fewer than six.
float base_row_height(float grid_height, float height_px, float scale) {
  const float g_pt = grid_height * 0.5f * height_px / scale;
  return 2.0f * std::max(std::max(g_pt, 1.0f) / 6.0f, 64.0f) * scale / std::max(height_px, 1.0f);
}

LaidOutRows laid_out_rows(MonthViewState& w, float grid_height, float height_px, float scale) {
  const float r = base_row_height(grid_height, height_px, scale);
  const std::int64_t n = saturating_ceil(grid_height / std::max(r, 0.01f));
  const std::int64_t m0 = saturating_round(-current_scroll_offset(w) / r);
  return {saturate(double(m0 - (n + kExtraRows))), saturate(double(m0 + n + kExtraRows))};
}

// Reading the offset after the animation's end also settles it: the target becomes the resting
// offset and the start is cleared. The easing covers most of the way early; at 110 ms, half the
// time, 0.875 of the distance is done.
float current_scroll_offset(MonthViewState& w) {
  if (!w.scroll_anim_start) return w.scroll_offset;
  const float p = std::min(seconds(w.now() - *w.scroll_anim_start) / kAnimationSeconds, 1.0f);
  if (p >= 1.0f) {
    w.scroll_offset = w.scroll_from = w.scroll_to;
    w.scroll_anim_start.reset();
    return w.scroll_to;
  }
  return w.scroll_from + (w.scroll_to - w.scroll_from) * ease_out_cubic(p);
}

float month_view_scroll_progress(MonthViewState& w) {
  const Instant now = w.now();
  float z = 0;
  if (w.zoom_enabled) {
    const float a = clamp01(w.zoom_from), b = clamp01(w.zoom_to);
    // Unless zoom on tap is set, a zoom that both starts and ends near zero counts as none, which
    // lets callers take their unzoomed path.
    if (a > kNearZero || b > kNearZero || w.zoom_on_tap) {
      if (!w.zoom_anim_start) {
        z = b;
      } else {
        const float p = std::min(seconds(now - *w.zoom_anim_start) / kAnimationSeconds, 1.0f);
        z = a + (b - a) * ease_out_cubic(p);
      }
    }
  }
  // Settling makes the target the new starting value, so later calls find no start time and return
  // the resting zoom.
  if (w.zoom_anim_start && now - *w.zoom_anim_start >= kAnimation) {
    w.zoom_from = clamp01(w.zoom_to);
    w.zoom_anim_start.reset();
    z = w.zoom_from;
  }
  return z;
}

// Mixes a linear part with a curve that is slow at first and fast near the end; 0 and 1 stay fixed
// and a zoom of 0.5 gives about 0.45.
float ease_zoom(float z) {
  z = clamp01(z);
  return clamp01(0.55f * z + 0.45f * (1.0f - std::pow(1.0f - z, 0.72f)));
}

float held_eased_zoom(const MonthViewState& w, float z) {
  float e = ease_zoom(z);
  // While the zoom heads for completion, the held amount is a lower bound, so an expansion already
  // reached does not fall back.
  if (w.zoom_to >= kComplete) e = std::max(e, clamp01(w.zoom_hold));
  return e;
}

// Progress of the move from the previous focus to the present one. Without a running move it
// returns the zoom itself, so a column then widens with the zoom. The call that finds the move
// finished also forgets the previous focus and its blend, so callers must call this before they
// look at the previous focus.
float focus_transition(MonthViewState& w, float z) {
  if (!w.focus_anim_start) return z;
  const auto elapsed = w.now() - *w.focus_anim_start;
  if (elapsed >= kAnimation) {
    w.focus_anim_start.reset();
    w.previous_focus.reset();
    w.previous_focus_progress = 0;
    w.focus_blend = 0;
    return 1.0f;
  }
  if (!w.zoom_enabled) return 0.0f;
  return ease_out_cubic(std::min(seconds(elapsed) / kAnimationSeconds, 1.0f));
}

// The previous row's remaining share: it starts at the blend stored for the move and falls to 0 as
// the move completes.
float previous_focus_amount(MonthViewState& w) {
  const float b = clamp01(w.focus_blend);
  if (b <= kNearZero || !w.focus_anim_start) return 0;
  const float t = focus_transition(w, month_view_scroll_progress(w));
  return clamp01(b * (1.0f - t));
}

float focus_amount(MonthViewState& w) {
  const float b = clamp01(w.focus_blend);
  const float h = held_eased_zoom(w, month_view_scroll_progress(w));
  if (b <= kNearZero || !w.focus_anim_start) return h;
  // The blend is the part already expanded when the focus moved, and the zoom fills only what is
  // left: a blend of 0.5 and a held zoom of 0.5 give 0.75.
  return clamp01(b + (1.0f - b) * h);
}

namespace {

/// Expansion of the previous focus row and the focus row (0 when absent).
struct Expansion {
  std::optional<std::int64_t> p_row, f_row;
  float x_p = 0, x_f = 0;
  float of(std::int64_t row) const {
    float x = 0;
    if (p_row && *p_row == row) x = std::max(x, x_p);
    if (f_row && *f_row == row) x = std::max(x, x_f);
    return x;
  }
};

Expansion row_expansion(MonthViewState& w, float zoom) {
  Expansion ex;
  const float e = ease_zoom(zoom);
  // Both amounts are read before previous_present, because reading them may end the move and clear
  // the previous focus.
  const float a_p = previous_focus_amount(w);
  const float a_f = focus_amount(w);
  if (previous_present(w)) ex.p_row = week_index(w.anchor_week, *w.previous_focus);
  if (w.focused_date) ex.f_row = week_index(w.anchor_week, *w.focused_date);
  // With both focuses in one row, the previous entry is dropped so that week_row_offset does not
  // count this row's growth twice.
  if (ex.p_row && ex.f_row && *ex.p_row == *ex.f_row) {
    ex.x_f = std::max(a_p, e);
    ex.p_row.reset();
  } else {
    // The two shares add up to the focus amount, so the total height stays steady while growth
    // passes between rows: amounts of 0.3 and 1 give 0.3 to the old row and 0.7 to the new one.
    ex.x_p = std::min(a_p, a_f);
    ex.x_f = clamp01(a_f - a_p);
  }
  return ex;
}

}  // namespace

// Top edge of a row. Growth is pushed away from the top of row 0, which stays put: a fully
// expanded row 2 moves row 3 and those after it down by 0.64 of a row, while an expanded row -1
// moves its own top and the rows above it up by as much.
float week_row_offset(MonthViewState& w, std::int64_t row, const Rect& grid, float height_px, float scale,
                      float zoom) {
  const float r = base_row_height(grid.height, height_px, scale);
  const float top0 = grid.max_y() + current_scroll_offset(w);
  if (zoom <= kNearZero || !w.zoom_enabled) return top0 - float(row) * r;
  const Expansion ex = row_expansion(w, zoom);
  float shift = 0;
  for (const auto special : {ex.p_row, ex.f_row}) {
    if (!special) continue;
    const float x = ex.of(*special);
    // Strictly below the expanded row, since its own top does not move; for negative rows the row
    // itself is included, because it grows upwards.
    if (0 <= *special && *special < row) shift -= kRowGrowth * r * x;
    if (row <= *special && *special < 0) shift += kRowGrowth * r * x;
  }
  return top0 - float(row) * r + shift;
}

Rect week_row_rect(MonthViewState& w, std::int64_t row, const Rect& grid, float height_px, float scale, float zoom) {
  const float r = base_row_height(grid.height, height_px, scale);
  float height = r;
  float top;
  if (zoom <= kNearZero || !w.zoom_enabled) {
    top = grid.max_y() + current_scroll_offset(w) - float(row) * r;
  } else {
    top = week_row_offset(w, row, grid, height_px, scale, zoom);
    // The same expansion as in week_row_offset, so that each row ends where the next begins.
    height = (1.0f + kRowGrowth * row_expansion(w, zoom).of(row)) * r;
  }
  return Rect{grid.x, top - height * 0.5f, grid.width, height};
}

// Height of a row for carrying scroll distance over into weeks. Unlike row_expansion, it takes the
// stored focus blend as it stands, without letting it fade during the move.
float week_row_height(MonthViewState& w, std::int64_t row, float grid_height, float height_px, float scale) {
  const float r = base_row_height(grid_height, height_px, scale);
  const float z = month_view_scroll_progress(w);
  const bool prev = previous_present(w);
  const bool focus = w.focused_date && w.zoom_enabled && (z > kNearZero || w.zoom_on_tap);
  const std::int64_t p = prev ? week_index(w.anchor_week, *w.previous_focus) : 0;
  const std::int64_t f = focus ? week_index(w.anchor_week, *w.focused_date) : 0;
  const float b = clamp01(w.focus_blend);
  const float h = held_eased_zoom(w, z);
  float y = 0;
  // For one shared row the larger of blend and zoom counts; with neither focus present both terms
  // are 0 and the row keeps its base height.
  if ((prev && focus && p == f) || (!prev && !focus)) {
    y = std::max(prev && row == p ? b : 0.0f, focus && row == f ? std::min(h, 1.0f) : 0.0f);
  } else {
    const float a_f = focus_amount(w);
    if (prev && row == p) y = std::min(b, a_f);
    else if (focus && row == f) y = clamp01(a_f - b);
  }
  return (1.0f + kRowGrowth * y) * r;
}

ColumnEdges uniform_column_edges(float x, float width) {
  ColumnEdges e{};
  const float left = x - width * 0.5f, c = width / 7.0f;
  for (int k = 0; k < 8; ++k) e[k] = left + float(k) * c;
  return e;
}

ColumnEdges focused_column_edges(const MonthViewState& w, const FocusSpec& spec, float progress, Day week, float x,
                                 float width) {
  const ColumnEdges uniform = uniform_column_edges(x, width);
  if (!spec) return uniform;
  // The first 8 % of progress leaves the columns even, and the rest is stretched back to 0 to 1:
  // progress 0.54 gives 0.5 here.
  const float s = clamp01((clamp01(progress) - 0.08f) / 0.92f);
  const float e = 1.0f - std::pow(1.0f - s, 1.2f);
  // Written as a negated comparison so that NaN also ends in even columns. Weeks other than the
  // focused one keep even columns too.
  if (!(e > kNearZero) || spec->week != week_index(w.anchor_week, week)) return uniform;
  const int j = spec->column;
  const float c = width / 7.0f;
  const float widened = (std::min(e, 1.0f) * kColumnGrowth + 1.0f) * c;
  const float extra = std::max(widened - c, 0.0f);
  if (!(extra > kNearZero)) return uniform;
  std::array<float, 7> weight{};
  float sum = 0;
  for (int k = 0; k < 7; ++k) {
    if (k == j) continue;
    const float d = float(std::abs(k - j));
    // Near columns give up more than far ones: the weight is about 0.70 for a direct neighbour and
    // about 0.01 six columns away.
    weight[k] = std::min(1.0f, 0.35f / (0.8f * d * d + 1.0f) + 0.65f * std::max(0.0f, 1.0f - 0.22f * d));
    sum += weight[k];
  }
  if (!(sum > kNearZero)) return uniform;
  std::array<float, 7> widths;
  widths.fill(c);
  widths[j] = std::min(widened, width - 6.0f * kMinColumnShare * c);
  float remaining = std::max(widths[j] - c, 0.0f);
  for (int k = 0; k < 7; ++k) {
    if (k == j) continue;
    // No column gives more than 0.44 of its even width. With column 0 fully focused, column 1 is
    // asked for about 0.53 and gives 0.44.
    const float take = std::min(weight[k] / sum * extra, std::max(widths[k] - kMinColumnShare * c, 0.0f));
    widths[k] -= take;
    remaining -= take;
  }
  // What the others could not give is taken back from the focused column, so the seven widths
  // still add up to the row; in that example it ends at about 2.07 even widths instead of 2.16.
  if (remaining > kNearZero) widths[j] = std::max(widths[j] - remaining, c);
  ColumnEdges out{};
  out[0] = x - width * 0.5f;
  for (int k = 0; k < 6; ++k) out[k + 1] = out[k] + widths[k];
  // Set directly rather than summed, so rounding errors do not move the row's right edge.
  out[7] = x + width * 0.5f;
  return out;
}

// Puts the inner edges on device pixel centres, so 100.2 px becomes 100.5 px; the outer edges stay
// exactly on the row's.
ColumnEdges snap_column_edges(ColumnEdges e, float x, float width, float width_px) {
  e[0] = x - width * 0.5f;
  e[7] = x + width * 0.5f;
  for (int k = 1; k < 7; ++k) {
    const float px = std::round((e[k] + 1.0f) * 0.5f * width_px - 0.5f) + 0.5f;
    // An edge may not pass the one before it, which keeps widths from going negative. The upper
    // bound is raised to that edge if needed, as std::clamp requires low not above high.
    e[k] = std::clamp(px / std::max(width_px, 1.0f) * 2.0f - 1.0f, e[k - 1], std::max(e[7], e[k - 1]));
  }
  return e;
}

ColumnEdges blend_column_edges(MonthViewState& w, Day week, float x, float width) {
  const float z = month_view_scroll_progress(w);
  // Read before the previous focus is looked at, since this call clears it once the move is over.
  const float t = focus_transition(w, z);
  const FocusSpec prev =
      w.previous_focus && w.zoom_enabled && (t > kNearZero || w.zoom_on_tap) ? spec_of(w, w.previous_focus)
                                                                              : std::nullopt;
  const FocusSpec focus =
      w.focused_date && (z > kNearZero || w.zoom_on_tap) && w.zoom_enabled ? spec_of(w, w.focused_date)
                                                                            : std::nullopt;
  const float u = clamp01(t);
  // With no previous focus, or the same cell focused again, there is nothing to blend and a single
  // set of edges follows the progress.
  if (!prev || (focus && focus->week == prev->week && focus->column == prev->column))
    return focused_column_edges(w, focus, u, week, x, width);
  // The previous column starts from the progress stored for it, not from full width, so a move
  // that interrupts an unfinished one does not jump. Both sets are then mixed edge by edge;
  // without a present focus the second set is even columns.
  const ColumnEdges a = focused_column_edges(w, prev, w.previous_focus_progress, week, x, width);
  const ColumnEdges b = focused_column_edges(w, focus, 1.0f, week, x, width);
  ColumnEdges out{};
  for (int k = 1; k < 7; ++k) out[k] = a[k] + (b[k] - a[k]) * u;
  out[0] = x - width * 0.5f;
  out[7] = x + width * 0.5f;
  return out;
}

ColumnEdges day_column_edges(MonthViewState& w, Day week, float x, float width, float width_px) {
  return snap_column_edges(blend_column_edges(w, week, x, width), x, width, width_px);
}

// Takes whole row heights out of the distance and returns how many weeks they make, leaving less
// than one row with its sign kept. With rows of 0.3, a distance of 0.7 gives 2 and leaves 0.1, and
// -0.7 gives -2 and leaves -0.1. The anchor week itself is not changed here.
std::int64_t carry_whole_weeks(MonthViewState& w, float& l, float grid_height, float height_px, float scale) {
  // A zero, tiny or non-finite height would keep the loops below from making progress, so it ends
  // them.
  auto usable = [](float h) { return std::isfinite(h) && h > 1.2e-7f; };
  std::int64_t n = 0;
  // The height is asked for anew at each step because an expanded row uses up more distance than
  // the others.
  for (float h = week_row_height(w, n, grid_height, height_px, scale); usable(h) && h <= l;
       h = week_row_height(w, n, grid_height, height_px, scale)) {
    l -= h;
    ++n;
  }
  for (float h = week_row_height(w, n - 1, grid_height, height_px, scale); usable(h) && l <= -h;
       h = week_row_height(w, n - 1, grid_height, height_px, scale)) {
    l += h;
    --n;
  }
  return n;
}

// Goes through the laid-out rows from the top and returns the first that holds the point, with its
// column edges, so a hit sees the same widened columns as painting.
std::optional<RowHit> row_containing(MonthViewState& w, float x, float y, const Rect& grid, const LayoutContext& v) {
  const float z = month_view_scroll_progress(w);
  const LaidOutRows rows = laid_out_rows(w, grid.height, v.height, v.scale);
  for (std::int64_t k = rows.first; k <= rows.last; ++k) {
    const Rect row = week_row_rect(w, k, grid, v.height, v.scale, z);
    if (!row.contains(x, y)) continue;
    const Day week = w.anchor_week + std::chrono::days{7 * k};
    return RowHit{row, week, day_column_edges(w, week, row.x, row.width, v.width), k};
  }
  return std::nullopt;
}

MaybeDay hit_test_day(MonthViewState& w, float x, float y, const Rect& rect, const LayoutContext& v) {
  const Rect grid = header_and_grid(rect, v).second;
  // Points in the header belong to no day, even where a row scrolled under it would contain them.
  if (!grid.contains(x, y)) return std::nullopt;
  const auto hit = row_containing(w, x, y, grid, v);
  if (!hit) return std::nullopt;
  // Both ends are included, so a point exactly on a shared edge goes to the earlier day.
  for (int j = 0; j < 7; ++j)
    if (hit->edges[j] <= x && x <= hit->edges[j + 1]) return hit->week + std::chrono::days{j};
  return std::nullopt;
}

// Lists seven cells for each laid-out row, in date order. Rows beyond the grid are included and
// not clipped.
std::vector<DayCellRect> range_cell_rects(MonthViewState& w, const Rect& grid, const LayoutContext& v) {
  std::vector<DayCellRect> cells;
  const float z = month_view_scroll_progress(w);
  const LaidOutRows rows = laid_out_rows(w, grid.height, v.height, v.scale);
  for (std::int64_t k = rows.first; k <= rows.last; ++k) {
    const Rect row = week_row_rect(w, k, grid, v.height, v.scale, z);
    const Day week = w.anchor_week + std::chrono::days{7 * k};
    const ColumnEdges e = day_column_edges(w, week, row.x, row.width, v.width);
    for (int j = 0; j < 7; ++j)
      cells.push_back({week + std::chrono::days{j}, (e[j] + e[j + 1]) * 0.5f, row.y, e[j + 1] - e[j], row.height});
  }
  return cells;
}

// Smoothstep over 0.2 s, the same time after which settle_month_fill ends the fade; without a
// running fade the result is 1.
float month_fill_progress(const MonthFill& fill, Instant now) {
  if (!fill.anim_start) return 1.0f;
  const float q = std::min(seconds(now - *fill.anim_start) / 0.2f, 1.0f);
  return (3.0f - 2.0f * q) * q * q;
}

void settle_month_fill(MonthFill& fill, Instant now) {
  if (!fill.anim_start || now - *fill.anim_start < 200ms) return;
  fill.anim_start.reset();
  // A new empty list replaces the old one instead of clearing it, so another holder of the shared
  // list keeps its values.
  fill.weights = std::make_shared<const std::vector<std::pair<Day, float>>>();
}

void update_visible_range(MonthViewState& w, float height_px, float scale, float grid_height) {
  const float h = std::max(grid_height, 0.0f);
  const float offset = current_scroll_offset(w);
  const float r = base_row_height(h, height_px, scale);
  const std::int64_t n = saturating_ceil(h / std::max(r, 0.01f));
  const std::int64_t m0 = saturating_round(-offset / r);
  const Day first = first_of_month(w.anchor_week + std::chrono::days{7 * (m0 - n - kExtraRows)});
  const Day last = first_of_month(w.anchor_week + std::chrono::days{7 * (m0 + n + kExtraRows) + 6});
  // The row whose middle lies nearest the grid's centre: with six rows in the grid and an offset
  // of 0.2 rows, 3 + 0.2 - 0.5 = 2.7 gives row 3.
  const std::int64_t c = saturating_round((std::max(h, r) * 0.5f + shown_offset(offset, height_px) - r * 0.5f) / r);
  // The fourth day decides, so a week split between two months counts for the one that has most of
  // its days.
  const Day month = first_of_month(w.anchor_week + std::chrono::days{7 * c + 3});

  // The month fill is borrowed exclusively; a second borrow is a bug in the caller.
  if (w.month_fill_borrowed) std::abort();
  w.month_fill_borrowed = true;
  MonthFill& fill = w.month_fill;
  const Instant now = w.now();
  // Must run before the month is compared: a finished fade then has no weights left and a progress
  // of 1, so a new fade starts from the old month alone at full tint.
  settle_month_fill(fill, now);
  if (fill.month != month) {
    // The very first month is taken over without a fade, as there is nothing to fade from.
    if (fill.month) {
      const Day old = *fill.month;
      const float o = month_fill_progress(fill, now);
      std::vector<std::pair<Day, float>> next;
      float old_weight = 0;
      bool listed = false;
      for (const auto& [s, wt] : *fill.weights) {
        if (s == old) {
          listed = true;
          old_weight = wt;
        }
        // Freezes each month's tint where the running fade has brought it: the month being left
        // was heading for 1, the others for 0. Half way, a month listed at 1 goes on from 0.5, so
        // switching in mid-fade shows no jump.
        next.emplace_back(s, wt + ((s == old ? 1.0f : 0.0f) - wt) * o);
      }
      // The month being left is usually not in the list yet; it enters with the tint it has
      // reached.
      if (!listed) next.emplace_back(old, old_weight + (1.0f - old_weight) * o);
      // Months outside the laid-out range or with no visible tint are dropped, which keeps the
      // list short during a long scroll.
      std::erase_if(next, [&](const auto& e) { return e.first < first || e.first > last || e.second <= kNearZero; });
      fill.weights = std::make_shared<const std::vector<std::pair<Day, float>>>(std::move(next));
      fill.anim_start = now - kMonthFillLead;
    }
    fill.month = month;
  }
  w.month_fill_borrowed = false;
  w.current_month = month;
  w.view_handle.set_visible_range(month, first, last);
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
