#include "wellbeing/widgets/progress_grid/progress_grid.h"

#include <algorithm>
#include <cmath>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"

namespace qim::vantrel_widgets::wellbeing::progress_grid {
namespace {

constexpr float kDragStart = 8.0f;  // px of horizontal movement before a press becomes a swipe
constexpr float kResist = 0.2f;     // towards a page that is not there

}  // namespace

float VantrelWellbeingProgressGrid::swipe_threshold(float width_px) { return std::clamp(0.15f * width_px, 24.0f, 48.0f); }

GridContent VantrelWellbeingProgressGrid::content() const {
  return GridContent{days, progress, weekday_labels, compact_cells, week_start_offset, calendar_selection,
                     compact_selection};
}

WellbeingColours VantrelWellbeingProgressGrid::colour_set() const {
  return colours ? *colours : vantrel_colour::derive_contrast_colours(vantrel_theme::theme());
}

void VantrelWellbeingProgressGrid::show_page(GridPage target) {
  if (target == page || (target == GridPage::Compact && !has_compact_page())) return;
  page = target;
  m_redraw = true;
  if (on_page) on_page(page == GridPage::Compact);
}

std::optional<float> VantrelWellbeingProgressGrid::preferred_height() const {
  return progress_grid_preferred_height(days.size(), week_start_offset, has_compact_page());
}

void VantrelWellbeingProgressGrid::paint_page(DisplayList& out, GridPage which, const Rect& local,
                                              const LayoutContext& ctx, float dx_px) {
  DisplayList list;
  const PxFrame f{local.local(), ctx};
  const GridContent g = content();
  const WellbeingColours c = colour_set();
  if (which == GridPage::Calendar) {
    paint_calendar_page(list, g, f, c);
  } else {
    paint_compact_page(list, g, f, c);
  }
  push_nested(out, std::move(list), local.moved(ctx.px_to_units_x(dx_px), 0.0f));
}

void VantrelWellbeingProgressGrid::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  const float width = ctx.units_to_px_x(local.width);
  float dx = 0.0f;
  if (drag_state == DragState::Dragging) {
    const bool nothing_there = (page == GridPage::Calendar && (drag_offset > 0.0f || !has_compact_page())) ||
                               (page == GridPage::Compact && drag_offset < 0.0f);
    dx = std::clamp(drag_offset * (nothing_there ? kResist : 1.0f), -width, width);
  }
  paint_page(out, page, local, ctx, dx);
  if (page == GridPage::Calendar && dx < 0.0f && has_compact_page()) paint_page(out, GridPage::Compact, local, ctx, dx + width);
  if (page == GridPage::Compact && dx > 0.0f) paint_page(out, GridPage::Calendar, local, ctx, dx - width);

  if (!has_compact_page()) return;
  const vantrel_theme::Theme t = vantrel_theme::theme();
  const PxFrame f{local, ctx};
  const float h = f.height_px(), centre = width * 0.5f;
  for (const GridPage marker : {GridPage::Calendar, GridPage::Compact}) {
    const bool shown = marker == page;
    const float w = shown ? 12.0f : 5.0f;
    const float cx = centre + (marker == GridPage::Calendar ? -8.0f : 8.0f);
    const Rgba colour = shown ? t.accent_secondary : t.control_border;
    paint_rounded_rect(out, f.box(cx - w * 0.5f, h - 8.0f - 4.0f, w, 4.0f), ctx, {2, 2, 2, 2}, colour, {}, 0.0f,
                       {1, 1, 1, 1});
  }
}

bool VantrelWellbeingProgressGrid::tap(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const PxFrame f{local, ctx};
  if (has_compact_page() && local.contains(x, y) && f.px_from_top(y) >= f.height_px() - kMarkerBand) {
    show_page(x < local.x ? GridPage::Calendar : GridPage::Compact);
    return true;
  }
  const auto hit = progress_grid_day_at(content(), page == GridPage::Compact, f, x, y);
  if (!hit) return false;
  if (on_day) on_day(*hit);
  return true;
}

bool VantrelWellbeingProgressGrid::pointer_down(float x, float y, const Rect& local, const LayoutContext&) {
  if (!has_compact_page() || !local.contains(x, y)) return false;
  press_point = {x, y};
  drag_offset = 0.0f;
  drag_state = DragState::Pressed;
  return true;
}

bool VantrelWellbeingProgressGrid::pointer_moved(float x, float y, const Rect&, const LayoutContext& ctx) {
  if (drag_state == DragState::None) return false;
  const float dx = ctx.units_to_px_x(x - press_point[0]), dy = ctx.units_to_px_y(y - press_point[1]);
  if (drag_state == DragState::Pressed && std::abs(dx) >= kDragStart && std::abs(dx) > std::abs(dy))
    drag_state = DragState::Dragging;
  if (drag_state == DragState::Dragging) {
    drag_offset = dx;
    m_redraw = true;
  }
  return true;
}

bool VantrelWellbeingProgressGrid::pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const DragState was = std::exchange(drag_state, DragState::None);
  if (was == DragState::None) return false;
  if (was == DragState::Pressed) return tap(x, y, local, ctx);
  m_redraw = true;
  if (std::abs(drag_offset) >= swipe_threshold(ctx.units_to_px_x(local.width)))
    show_page(drag_offset < 0.0f ? GridPage::Compact : GridPage::Calendar);
  drag_offset = 0.0f;
  return true;
}

bool VantrelWellbeingProgressGrid::pointer_leave() {
  const bool tracked = drag_state != DragState::None;
  if (drag_state == DragState::Dragging) m_redraw = true;
  drag_state = DragState::None;
  drag_offset = 0.0f;
  return tracked;
}

bool VantrelWellbeingProgressGrid::allows_press_cancel(float dx, float dy) const {
  if (!has_compact_page()) return true;
  if (drag_state == DragState::Dragging) return false;
  return std::abs(dy) > std::abs(dx);
}

bool VantrelWellbeingProgressGrid::scroll_by_drag(float delta, const LayoutContext&) {
  if (!has_compact_page() || !std::isfinite(delta) || delta == 0.0f) return false;
  show_page(delta < 0.0f ? GridPage::Compact : GridPage::Calendar);
  return true;
}

}  // namespace qim::vantrel_widgets::wellbeing::progress_grid
