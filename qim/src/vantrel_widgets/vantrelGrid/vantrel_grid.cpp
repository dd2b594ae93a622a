/*
 * Lays children out in rows of equal column count and scrolls them vertically. child_widths and
 * arrange_children take column widths from grid_column_widths, while height_from_children and
 * arrange_children share row_heights, so the measured and the placed heights agree. Widths are
 * worked out in logical pixels, positions and the offset in window units. arrange_children sets
 * max_offset and fits offset to it; scroll then moves offset within that bound and adds up a shift
 * that take_children_shift hands over.
 */
#include "vantrel_widgets/vantrelGrid/vantrel_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "vantrel_widgets/limits/widget_limits.h"
#include "vantrel_widgets/vantrelFlex/flex_layout.h"

namespace qim::vantrel_widgets::vantrel_grid {
namespace {

// An offset change no larger than this counts as no movement in scroll.
constexpr float kEpsilon = 1.1920929e-7f;
constexpr std::string_view kLogTarget = "qim::vantrel_widgets::vantrel_grid";

// The maximum is applied after the minimum, so it wins when the two conflict. Limits are in pixels
// and need converting; the requested and measured heights are already in units.
float base_height(const ChildLayout& c, const LayoutContext& ctx) {
  float h = c.requested.height;
  if (c.measured_height) h = std::max(h, *c.measured_height);
  if (c.min_height) h = std::max(h, ctx.px_to_units_y(*c.min_height));
  if (c.max_height) h = std::min(h, ctx.px_to_units_y(*c.max_height));
  return std::max(h, 0.0f);
}

/// Heights of the rows the visible children fill, n to a row.
std::vector<float> row_heights(const std::vector<ChildLayout>& children, std::uint64_t n, const LayoutContext& ctx) {
  // Hidden children neither open a row nor take a cell. With n = 2, visible heights 1, 3 and 2
  // give rows of 3 and 2. n must not be zero.
  std::vector<float> rows;
  std::uint64_t k = 0;
  for (const ChildLayout& c : children) {
    if (!c.visible) continue;
    if (k % n == 0) rows.push_back(0.0f);
    rows.back() = std::max(rows.back(), base_height(c, ctx));
    ++k;
  }
  return rows;
}

float sum_with_gaps(const std::vector<float>& rows, float gap) {
  float total = 0.0f;
  for (float h : rows) total += h;
  // The empty check keeps size() - 1 from wrapping round. Rows of 3 and 2 with a gap of 1 make 6.
  if (!rows.empty()) total += gap * static_cast<float>(rows.size() - 1);
  return total;
}

}  // namespace

std::vector<float> grid_column_widths(const std::vector<ColumnSpec>& specs, std::uint64_t columns, float column_gap,
                                      float available, std::uint64_t needed) {
  const std::uint64_t n = std::max<std::uint64_t>(columns, 1);
  const float f = std::max(available - column_gap * static_cast<float>(n - 1), 0.0f);
  // The equal share divides by all n columns, not by needed, so a few children don't widen to fill
  // the row; needed only limits how many entries are allocated.
  if (specs.size() != n) return std::vector<float>(std::min(n, needed), f / static_cast<float>(n));
  std::vector<float> widths(n);
  float fixed_sum = 0.0f;
  std::uint64_t flexible = 0;
  for (const ColumnSpec& s : specs) {
    if (s.fixed) fixed_sum += std::max(s.width, 0.0f);
    else ++flexible;
  }
  // Flexible columns split what the fixed ones leave: 320 available, three columns, gaps of 10 and
  // one fixed at 120 leave 90 for each of the other two. When fixed widths use up the space, the
  // share is 0.
  const float share = flexible ? std::max(f - fixed_sum, 0.0f) / static_cast<float>(flexible) : 0.0f;
  for (std::uint64_t i = 0; i < n; ++i) widths[i] = specs[i].fixed ? std::max(specs[i].width, 0.0f) : share;
  return widths;
}

std::optional<std::vector<std::optional<float>>> VantrelGrid::child_widths(float width,
                                                                           const std::vector<ChildLayout>& children,
                                                                           const LayoutContext& ctx) {
  const std::uint64_t n = columns();
  const auto widths = grid_column_widths(column_specs, n, column_gap,
                                        std::max(width - padding_left - padding_right, 0.0f), children.size());
  std::vector<std::optional<float>> out;
  out.reserve(children.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    const ChildLayout& c = children[i];
    const float column = std::max(widths[i % n], 0.0f);
    // Only Stretch fills the column; other alignments cap the requested width at it. The child's
    // own limits come last.
    const float w = cell_alignment == CellAlignment::Stretch
                        ? column
                        : std::max(std::min(vantrel_flex::requested_width_px(c, ctx), column), 0.0f);
    out.push_back(vantrel_flex::clamp_limits(w, c.min_width, c.max_width));
  }
  return out;
}

std::optional<float> VantrelGrid::height_from_children(const std::vector<ChildLayout>& children,
                                                       const LayoutContext& ctx) {
  return ctx.px_to_units_y(padding_top) + ctx.px_to_units_y(padding_bottom) +
         sum_with_gaps(row_heights(children, columns(), ctx), ctx.px_to_units_y(row_gap));
}

// Returns one placement per child in input order, hidden ones included, and refreshes max_offset,
// offset and the published range on the way.
std::optional<std::vector<ChildPlacement>> VantrelGrid::arrange_children(const Rect& local,
                                                                         const std::vector<ChildLayout>& children,
                                                                         const LayoutContext& ctx) {
  std::vector<ChildPlacement> out;
  out.reserve(children.size());
  const std::vector<float> rows = row_heights(children, columns(), ctx);
  if (rows.empty()) {
    // Without visible rows there is nothing to scroll, so the old position is dropped; the
    // published total still counts hidden children.
    offset = max_offset = 0.0f;
    if (range_cell) *range_cell = VisibleRange{false, 0, 0, 0, children.size()};
    for (const ChildLayout& c : children) out.push_back({c.requested, false});
    return out;
  }
  const std::uint64_t n = columns();
  const float pl = ctx.px_to_units_x(padding_left), pr = ctx.px_to_units_x(padding_right);
  const float pt = ctx.px_to_units_y(padding_top), pb = ctx.px_to_units_y(padding_bottom);
  // y grows upward, so the top is max_y. Paddings larger than the grid collapse the inner area to
  // zero size instead of turning it inside out.
  const float inner_left = local.min_x() + pl, inner_right = std::max(local.max_x() - pr, inner_left);
  const float inner_top = local.max_y() - pt, inner_bottom = std::min(local.min_y() + pb, inner_top);
  const float inner_w = inner_right - inner_left, inner_h = inner_top - inner_bottom;
  std::vector<float> widths =
      grid_column_widths(column_specs, n, column_gap, ctx.units_to_px_x(inner_w), children.size());
  const float cgap = ctx.px_to_units_x(column_gap), rgap = ctx.px_to_units_y(row_gap);
  std::vector<float> lefts(widths.size(), inner_left);  // left edge of each column
  for (std::size_t j = 0; j < widths.size(); ++j) {
    widths[j] = ctx.px_to_units_x(widths[j]);
    if (j > 0) lefts[j] = lefts[j - 1] + widths[j - 1] + cgap;
  }

  // The bound comes first because the offset is clamped to it: when the content shrinks, an offset
  // past the new end is pulled back.
  max_offset = sanitise_scroll_bound(sum_with_gaps(rows, rgap) - inner_h, kLogTarget);
  offset = std::clamp(sanitise_offset(offset, kLogTarget), 0.0f, max_offset);

  VisibleRange range{false, 0, 0, 0, children.size()};
  std::uint64_t k = 0;
  // A positive offset raises the content, bringing later rows into view.
  float row_top = inner_top + offset;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const ChildLayout& c = children[i];
    if (!c.visible) {
      out.push_back({c.requested, false});
      continue;
    }
    const std::uint64_t column = k % n;
    // A new row starts below the one before: with n = 2, the child at k = 2 moves down by rows[0]
    // and a gap.
    if (column == 0 && k > 0) row_top -= rows[k / n - 1] + rgap;
    float left = lefts[column];
    const float cw = widths[column];
    float w = cell_alignment == CellAlignment::Stretch ? cw : std::min(c.requested.width, cw);
    if (c.min_width) w = std::max(w, ctx.px_to_units_x(*c.min_width));
    if (c.max_width) w = std::min(w, ctx.px_to_units_x(*c.max_width));
    w = std::max(w, 0.0f);
    // A minimum width can make w exceed the column; a centred child then overhangs both sides
    // equally, a width of 6 in a column of 4 starting 1 further left.
    if (cell_alignment == CellAlignment::Centre) left += (cw - w) / 2;
    else if (cell_alignment == CellAlignment::End) left += cw - w;
    const float h = base_height(c, ctx);
    // Rect holds its centre, hence the half sizes.
    const Rect r{left + w / 2, row_top - h / 2, w, h};
    out.push_back({r, true});
    // The comparisons are strict, so a child merely touching the edge isn't counted, though it is
    // still placed as shown.
    const bool overlaps = r.max_x() > inner_left && r.min_x() < inner_right && r.max_y() > inner_bottom &&
                          r.min_y() < inner_top;
    if (overlaps) {
      if (!range.present) range.first = i;
      range.present = true;
      range.last = i;
      ++range.visible;
    }
    ++k;
  }
  if (range_cell) *range_cell = range;
  return out;
}

// Uses the max_offset of the last arrangement; before the first one it is 0, so nothing moves.
bool VantrelGrid::scroll(float delta, const LayoutContext&) {
  const float next = std::clamp(offset + delta, 0.0f, max_offset);
  // Written as a negated test so that a NaN delta is also refused.
  if (!(std::abs(next - offset) > kEpsilon)) return false;
  // Scrolls not yet taken add up, so the retained scene follows all of them.
  const float pending = m_pending_shift ? m_pending_shift->dy : 0.0f;
  // Records the movement left after clamping, and must run before offset is overwritten.
  m_pending_shift = ContentShift{std::nullopt, 0.0f, pending + next - offset};
  offset = next;
  return true;
}

std::optional<ContentShift> VantrelGrid::take_children_shift() {
  // Emptying the member means each accumulated shift is handed over once.
  return std::exchange(m_pending_shift, std::nullopt);
}

}  // namespace qim::vantrel_widgets::vantrel_grid
