/*
 * Paints one month of a habit and turns pointer and key input into month steps and callbacks for
 * the title and the days. Geometry gives the px boxes that render draws and hit_test checks, so a
 * target is hit where it is painted. A press runs from pointer_down through pointer_moved to
 * pointer_up, which ends it as a swipe or as a click on the target first pressed. Meanwhile
 * pressed holds that target, None for an empty spot, from which a swipe can still start, or
 * NoPress when no press is open. Arrows, swipes and keys change month through step.
 */
#include "wellbeing/widgets/month_scroller/month_scroller.h"

#include <algorithm>
#include <cmath>

#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelIcon/icon_image.h"
#include "vantrel_widgets/vantrelText/text_request.h"
#include "wellbeing/widgets/progress_grid/day_state.h"
#include "wellbeing/widgets/px_frame.h"

namespace qim::vantrel_widgets::wellbeing::month_scroller {
namespace {

constexpr float kHeader = 44.0f;       // arrow squares and title height
constexpr float kTitleInset = 48.0f;   // title from each side
constexpr float kGridTop = 76.0f, kGridBottomGap = 4.0f, kGridSide = 8.0f, kCellInset = 3.0f;
// With the largest week offset of 6 the last of 31 days takes position 36, which is row 5 counted
// from 0, so the six rows are enough.
constexpr std::size_t kMaxDays = 31;
constexpr float kDragStart = 8.0f;
constexpr float kIconReserve = 20.0f;
constexpr std::array<float, 4> kAllSides{1, 1, 1, 1};

struct Geometry {
  PxFrame f;
  float width() const { return f.width_px(); }
  Rect previous() const { return f.box(0, 0, kHeader, kHeader); }
  Rect next() const { return f.box(width() - kHeader, 0, kHeader, kHeader); }
  Rect title() const { return f.box(kTitleInset, 0, std::max(width() - 2 * kTitleInset, 0.0f), kHeader); }
  float column_width() const { return std::max(width() - 2 * kGridSide, 0.0f) / 7.0f; }
  // The six rows share what is left of the height. At 374.86 px a row is (374.86 - 80) / 6 = 49.14
  // px, which equals a column at a width of 360 px, (360 - 16) / 7, so cells are square at that
  // size.
  float row_height() const { return std::max(f.height_px() - kGridTop - kGridBottomGap, 0.0f) / 6.0f; }
  /// The cell of a grid position, inset on every side; px from the top-left as left, top, width, height.
  std::array<float, 4> cell(std::uint64_t position) const {
    const float cw = column_width(), rh = row_height();
    // Position 9 is column 2 of row 1. The inset on both sides leaves 6 px between neighbouring
    // cells that belong to no day.
    return {kGridSide + cw * static_cast<float>(position % 7) + kCellInset,
            kGridTop + rh * static_cast<float>(position / 7) + kCellInset, std::max(cw - 2 * kCellInset, 0.0f),
            std::max(rh - 2 * kCellInset, 0.0f)};
  }
  Rect cell_rect(std::uint64_t position) const {
    const auto c = cell(position);
    return f.box(c[0], c[1], c[2], c[3]);
  }
};

// Edges count as inside, as for every target.
bool inside(const Rect& r, float x, float y) { return r.contains(x, y); }

std::array<std::uint8_t, 6> centred() {
  std::array<std::uint8_t, 6> s{};
  s[kAlignByte] = 2;
  return s;
}

void paint_label(DisplayList& out, const std::string& text, const Rect& box, float size, float line,
                 std::uint32_t colour, const LayoutContext& ctx) {
  paint_text_layout(out, text_run(text, box, text_px(size, ctx.scale), text_px(line, ctx.scale), colour, centred()),
                    std::nullopt);
}

// The dot of a tappable day: the day's state fill, and colour 7 for unknown states.
Rgba dot_colour(const MonthDay& d, const vantrel_colour::ContrastPalette& c) {
  // This test has to come first: day_state_colours would give such a state its default fill,
  // colour 6.
  if (d.state > 7) return c[6];
  return progress_grid::day_state_colours({d.fraction, d.state}, c).fill;
}

}  // namespace

// The lower bound holds up to a width of 200 px and the upper one from 400 px; at 360 px the
// threshold is 43.2 px.
float VantrelWellbeingMonthScroller::swipe_threshold(float width_px) { return std::clamp(0.12f * width_px, 24.0f, 48.0f); }

bool VantrelWellbeingMonthScroller::previous_available() const {
  // Both availability tests use the same conditions as step, so an arrow counts as available
  // exactly when a step that way would do something. An edge needs the flag and the callback
  // together.
  return (current_month > 0 && !months.empty()) || (can_load_earlier && on_edge);
}

bool VantrelWellbeingMonthScroller::next_available() const {
  return current_month + 1 < months.size() || (can_load_later && on_edge);
}

ScrollerHit VantrelWellbeingMonthScroller::hit_test(float x, float y, const Rect& local, const LayoutContext& ctx) const {
  const Geometry g{PxFrame{local, ctx}};
  // An arrow or title box ends the search even when it is not available, so a point there does not
  // fall through to a later target. Where a narrow width makes the boxes overlap, the earlier test
  // wins.
  if (inside(g.previous(), x, y)) return {previous_available() ? ScrollerTarget::Previous : ScrollerTarget::None, 0};
  if (inside(g.next(), x, y)) return {next_available() ? ScrollerTarget::Next : ScrollerTarget::None, 0};
  if (inside(g.title(), x, y)) return {on_title ? ScrollerTarget::Title : ScrollerTarget::None, 0};
  const MonthPage* m = month();
  if (!m || !on_day) return {};
  const std::size_t n = std::min(m->days.size(), kMaxDays);
  for (std::size_t i = 0; i < n; ++i) {
    if (!m->days[i].tappable) continue;
    // The hit carries the index into days, not the grid position. With a week offset of 3, day
    // index 4 sits at position 7, the first column of the second row.
    if (inside(g.cell_rect(i + m->week_start_offset % 7), x, y)) return {ScrollerTarget::Day, i};
  }
  return {};
}

// Moves to a loaded neighbour if there is one and asks for more months only at the end of the
// list. With three months and current_month 2, a later step calls on_edge(true) if can_load_later
// is set. A false result means that nothing happened, and key_action passes it on.
bool VantrelWellbeingMonthScroller::step(bool later) {
  if (later ? current_month + 1 < months.size() : (current_month > 0 && !months.empty())) {
    current_month = later ? current_month + 1 : current_month - 1;
    m_redraw = true;
    // Called after current_month has changed, so the callback already sees the new month.
    if (on_month) on_month(current_month);
    return true;
  }
  if ((later ? can_load_later : can_load_earlier) && on_edge) {
    // current_month stays as it is here; the shown page changes only once the application changes
    // the months or the index.
    on_edge(later);
    return true;
  }
  return false;
}

bool VantrelWellbeingMonthScroller::activate(const ScrollerHit& hit) {
  switch (hit.target) {
    case ScrollerTarget::Previous: return step(false);
    case ScrollerTarget::Next: return step(true);
    case ScrollerTarget::Title:
      if (!on_title) return false;
      on_title();
      return true;
    case ScrollerTarget::Day: {
      const MonthPage* m = month();
      // The index and the callback are checked again here, so activate does not depend on its
      // caller having done so.
      if (!m || hit.day >= m->days.size() || !on_day) return false;
      const std::string id = m->days[hit.day].id;  // a copy: the callback may rebuild the months
      on_day(id);
      return true;
    }
    case ScrollerTarget::NoPress:
    case ScrollerTarget::None: return false;
  }
  return false;
}

// Handles a complete click in one call and leaves the press state alone, unlike the pointer_down
// and pointer_up pair.
bool VantrelWellbeingMonthScroller::tap(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const ScrollerHit hit = hit_test(x, y, local, ctx);
  return hit.target != ScrollerTarget::None && activate(hit);
}

bool VantrelWellbeingMonthScroller::pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!local.contains(x, y)) return false;
  // The result may be None, and the press is still accepted, because a swipe may begin anywhere
  // inside the widget.
  pressed = hit_test(x, y, local, ctx);
  press_point = {x, y};
  drag_offset = 0.0f;
  dragging = false;
  m_redraw = true;
  return true;
}

bool VantrelWellbeingMonthScroller::pointer_moved(float x, float y, const Rect&, const LayoutContext& ctx) {
  if (pressed.target == ScrollerTarget::NoPress) return false;
  const float dx = ctx.units_to_px_x(x - press_point[0]), dy = ctx.units_to_px_y(y - press_point[1]);
  // A drag starts at 8 px and only if the move is more horizontal than vertical: 10 px across and
  // 6 down starts one, 10 across and 12 down does not. Once started it stays a drag until the
  // press ends, even if the pointer moves back.
  if (!dragging && std::abs(dx) >= kDragStart && std::abs(dx) > std::abs(dy)) {
    dragging = true;
    m_redraw = true;  // the press highlight goes
  }
  // The offset counts from the press point, so the first 8 px are part of the swipe distance.
  if (dragging) drag_offset = dx;
  return true;
}

bool VantrelWellbeingMonthScroller::pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) {
  // The press is closed before any callback runs, and a second pointer_up without a new press
  // returns false.
  const ScrollerHit was = std::exchange(pressed, ScrollerHit{ScrollerTarget::NoPress, 0});
  if (was.target == ScrollerTarget::NoPress) return false;
  m_redraw = true;
  if (std::exchange(dragging, false)) {
    const float dx = std::exchange(drag_offset, 0.0f);
    // The distance is that of the last pointer_moved. At a width of 360 px an offset of -50 passes
    // the 43.2 px threshold and steps to the later month, while -30 changes nothing. Either way
    // the release is used up and does not count as a click.
    if (std::abs(dx) >= swipe_threshold(ctx.units_to_px_x(local.width))) (void)step(dx < 0.0f);
    return true;
  }
  const ScrollerHit now = hit_test(x, y, local, ctx);
  // A click needs press and release on the same target, for days also the same index, so sliding
  // from one day to the next without starting a drag activates neither.
  if (now.target == ScrollerTarget::None || !(now == was)) return false;
  return activate(now);
}

bool VantrelWellbeingMonthScroller::hover_moved(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const ScrollerHit next = hit_test(x, y, local, ctx);
  const bool changed = next.target != hovered.target || (next.target == ScrollerTarget::Day && next.day != hovered.day);
  hovered = next;
  // A redraw already asked for must survive a move that changes nothing, hence the or.
  m_redraw = m_redraw || changed;
  return changed;
}

bool VantrelWellbeingMonthScroller::pointer_cancel(const Rect&, const LayoutContext&) {
  const bool was = hovered.target != ScrollerTarget::None;
  // Only the hover is cleared; an open press and its drag stay as they are.
  hovered = {};
  return was;
}

CursorKind VantrelWellbeingMonthScroller::pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) {
  return hit_test(x, y, local, ctx).target != ScrollerTarget::None ? CursorKind::Hand : CursorKind::Arrow;
}

bool VantrelWellbeingMonthScroller::pointer_leave() {
  const bool was = hovered.target != ScrollerTarget::None || pressed.target != ScrollerTarget::NoPress;
  hovered = {};
  // Dropping the press and the drag makes a pointer_up that follows return false, so leaving in
  // the middle of a swipe does not change the month.
  pressed = {ScrollerTarget::NoPress, 0};
  dragging = false;
  drag_offset = 0.0f;
  return was;
}

bool VantrelWellbeingMonthScroller::allows_press_cancel(float dx, float dy) const {
  // A horizontal drag under way keeps its press. Before that, a mostly vertical move may take the
  // press away, for example 6 px across and 9 down; equal distances do not.
  if (pressed.target != ScrollerTarget::NoPress && dragging) return false;
  return std::abs(dy) > std::abs(dx);
}

bool VantrelWellbeingMonthScroller::key_action(KeyAction action) {
  switch (action) {
    case KeyAction::Enter:
    case KeyAction::Space:
      if (!on_title) return false;
      on_title();
      return true;
    case KeyAction::Left:
    case KeyAction::PageUp: return step(false);
    case KeyAction::Right:
    case KeyAction::PageDown: return step(true);
    case KeyAction::Backspace:
    case KeyAction::Delete:
    case KeyAction::Escape:
    case KeyAction::Up:
    case KeyAction::Down:
    case KeyAction::Home:
    case KeyAction::End:
    case KeyAction::ShiftLeft:
    case KeyAction::ShiftRight:
    case KeyAction::ShiftUp:
    case KeyAction::ShiftDown:
    case KeyAction::ShiftHome:
    case KeyAction::ShiftEnd:
    case KeyAction::SelectAll:
    case KeyAction::Copy:
    case KeyAction::Cut:
    case KeyAction::Paste:
    case KeyAction::Undo:
    case KeyAction::Redo: return false;
  }
  return false;
}

bool VantrelWellbeingMonthScroller::set_focused(bool focus) {
  // An unchanged focus asks for no redraw.
  if (focused == focus) return false;
  focused = focus;
  m_redraw = true;
  return true;
}

void VantrelWellbeingMonthScroller::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  const MonthPage* m = month();
  if (!m) return;
  const vantrel_theme::Theme t = vantrel_theme::theme();
  const auto c = colours ? *colours : vantrel_colour::derive_contrast_colours(t);
  const Geometry g{PxFrame{local, ctx}};
  const Rgba highlight{t.control_fill_active[0], t.control_fill_active[1], t.control_fill_active[2], 1.0f};
  const float r = t.input_corner_radius;
  const auto lit = [&](ScrollerTarget target) {
    // The press highlight ends as soon as a drag starts, while a hover highlight does not depend
    // on the drag.
    return hovered.target == target || (pressed.target == target && !dragging);
  };

  const bool prev_ok = previous_available(), next_ok = next_available();
  if (prev_ok && lit(ScrollerTarget::Previous)) paint_rounded_rect(out, g.previous(), ctx, {r, r, r, r}, highlight, {}, 0, kAllSides);
  if (next_ok && lit(ScrollerTarget::Next)) paint_rounded_rect(out, g.next(), ctx, {r, r, r, r}, highlight, {}, 0, kAllSides);
  if (on_title && lit(ScrollerTarget::Title)) paint_rounded_rect(out, g.title(), ctx, {r, r, r, r}, highlight, {}, 0, kAllSides);
  paint_label(out, "\u2039", g.previous(), 28, 34, prev_ok ? t.text_colour : t.text_secondary_colour, ctx);
  paint_label(out, "\u203A", g.next(), 28, 34, next_ok ? t.text_colour : t.text_secondary_colour, ctx);

  // The title and the icon after it are centred together and kept inside the title area.
  const vantrel_icon::IconSource* icon = on_title ? vantrel_icon::icon_catalog_find("deltadown") : nullptr;
  // At a width of 360 px the area is 264 px. A text of 100 px with the icon's 20 px starts at 48 +
  // 72 = 120, and the icon is centred at 230. A text of 300 px is held to a box of 244 px, so the
  // icon keeps its room.
  const float area = std::max(g.width() - 2 * kTitleInset, 0.0f);
  const float reserve = icon ? kIconReserve : 0.0f;
  // The text is measured at the scaled size, so the result is divided by the scale to match the px
  // of the geometry.
  const float text_w = text_line_width(m->title, text_px(18, ctx.scale), text_px(24, ctx.scale), centred()) / ctx.scale;
  const float total = std::min(text_w + reserve, area);
  const float start = kTitleInset + (area - total) * 0.5f;
  const float text_box = std::max(total - reserve, 0.0f);
  paint_label(out, m->title, g.f.box(start, 0, text_box, kHeader), 18, 24, t.text_colour, ctx);
  if (icon)
    display_list_append(out, prepare_icon_image({icon, 12.0f, t.text_colour},
                                                g.f.centred(start + text_box + 10.0f, kHeader * 0.5f, 12, 12), ctx));
  // The focus ring goes round the title because Enter and Space act on it.
  if (focused) paint_rounded_rect(out, g.title(), ctx, {r, r, r, r}, {}, t.accent, 1.5f, kAllSides);

  const float cw = g.column_width();
  for (std::size_t i = 0; i < std::min<std::size_t>(weekday_labels.size(), 7); ++i)
    paint_label(out, weekday_labels[i], g.f.box(kGridSide + cw * static_cast<float>(i), 48, cw, 24), 12, 18,
                t.text_secondary_colour, ctx);

  const float cell_r = std::min(r, 10.0f);
  const std::size_t n = std::min(m->days.size(), kMaxDays);
  for (std::size_t i = 0; i < n; ++i) {
    const MonthDay& d = m->days[i];
    const auto cell = g.cell(i + m->week_start_offset % 7);
    const Rect box = g.f.box(cell[0], cell[1], cell[2], cell[3]);
    const bool is_target = d.tappable && on_day;
    const bool day_lit = (hovered.target == ScrollerTarget::Day && hovered.day == i) ||
                         (pressed.target == ScrollerTarget::Day && pressed.day == i && !dragging);
    // hovered and pressed hold only an index, so the day now at that index must itself be a target
    // to be lit.
    if (is_target && day_lit) paint_rounded_rect(out, box, ctx, {cell_r, cell_r, cell_r, cell_r}, highlight, {}, 0, kAllSides);
    // An empty selected_date means no selection; without the first test, days with an empty id
    // would be outlined.
    if (!selected_date.empty() && d.id == selected_date)
      paint_rounded_rect(out, box, ctx, {cell_r, cell_r, cell_r, cell_r}, {}, t.accent, 1.25f, kAllSides);
    paint_label(out, std::to_string(d.number), g.f.box(cell[0], cell[1], cell[2], cell[3] * 0.65f), 14, 20,
                d.tappable ? t.text_colour : t.text_secondary_colour, ctx);
    if (!d.tappable) continue;
    // The number takes the upper 65 % of the cell and the marker is centred at 76 %. In a cell
    // 43.14 px high the number box ends at 28.0 and an 8 px dot starts at 28.8, so they do not
    // touch.
    const float cx = cell[0] + cell[2] * 0.5f, cy = cell[1] + cell[3] * 0.76f;
    if (d.progress_kind == MonthProgress::NoBar) {
      paint_rounded_rect(out, g.f.centred(cx, cy, 8, 8), ctx, {4, 4, 4, 4}, dot_colour(d, c), {}, 0, kAllSides);
      continue;
    }
    const float w = std::min(0.72f * cell[2], 44.0f);
    paint_rounded_rect(out, g.f.centred(cx, cy, w, 5), ctx, {2.5f, 2.5f, 2.5f, 2.5f}, c[5], {}, 0, kAllSides);
    // Empty leaves the bare track, and so does an infinite value, which would otherwise fill it.
    // In a cell 43.14 px wide the track is 31.06 px, so 0.5 fills 15.53 px and 1.4 fills all of
    // it.
    if (d.progress_kind == MonthProgress::Value && std::isfinite(d.progress_value) && d.progress_value > 0.0) {
      const float filled = w * static_cast<float>(std::min(d.progress_value, 1.0));
      paint_rounded_rect(out, g.f.box(cx - w * 0.5f, cy - 2.5f, filled, 5), ctx, {2.5f, 2.5f, 2.5f, 2.5f}, c[2], {}, 0,
                         kAllSides);
    }
  }
}

}  // namespace qim::vantrel_widgets::wellbeing::month_scroller
