/*
 * Places the current-time line, its icon and its label, and picks the hour label that has to give
 * way. The steps build on each other: the clock's hour gives the snapped line, the icon shortens
 * the line from the left, the line's extent sets the label's rectangle, and all of these decide
 * hidden_hour. Hour labels are tested with hour_label_rect, so anything drawing them should take
 * their places from it.
 */
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_now.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_clock.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

constexpr float kLabelInsetPx = 8.0f;
constexpr float kIconPx = 16.0f;
constexpr float kIconGapPx = 4.0f;
constexpr float kLabelGapPx = 2.0f;

// Rectangles that only touch along an edge do not overlap.
bool overlaps(const Rect& a, const Rect& b) {
  return a.min_x() < b.max_x() && b.min_x() < a.max_x() && a.min_y() < b.max_y() && b.min_y() < a.max_y();
}

}  // namespace

Rect hour_label_rect(const TimeGridGeometry& g, int hour, const LayoutContext& viewport, float height) {
  const float inset = viewport.px_to_units_x(kLabelInsetPx);
  const float w = std::max(g.gutter.width - 2 * inset, 0.0f);
  // A Rect is given by its centre and size, hence the half width. A gutter narrower than both
  // insets gives zero width.
  return Rect{g.gutter.min_x() + inset + w * 0.5f, g.hour_y(static_cast<float>(hour)), w, height};
}

std::optional<NowMarker> time_grid_now_marker(const TimeGridState& state, const Date& today, const TimeGridGeometry& g,
                                              const Rect& local, const LayoutContext& viewport,
                                              const TimeGridTextSizes& sizes, const vantrel_icon::IconSource* icon,
                                              const NowMarkerLayout& layout) {
  using namespace std::chrono;
  const auto now = state.clock().utc_now().time_since_epoch();
  const std::int64_t ms = duration_cast<milliseconds>(now).count();
  const ZoneRef zone = store_zone(state.grid.store ? state.grid.store.get() : nullptr);
  const auto secs = calendar_time::local_seconds_of_day(zone, ms);
  const auto local_date = calendar_time::local_date_in_zone(zone, ms);
  const double sub = static_cast<double>((now - floor<std::chrono::seconds>(now)).count()) / 1e9;
  // The fraction of a second is added back to the whole seconds, so 09:30:00.5 becomes 34200.5 /
  // 3600 hours. When the local time is unknown the line sits at hour 0.
  const float hour = secs ? static_cast<float>((static_cast<double>(*secs) + sub) / 3600.0) : 0.0f;

  NowMarker m;
  const float scale = viewport.scale > 0 ? viewport.scale : 1.0f;
  // The viewport spans 2 window units, so at a height of 1000 one row is 0.002.
  const float unit_y = 2.0f / std::max(viewport.height, 1.0f);  // one physical row
  // Whole rows keep the line's edges sharp: 2 rows at scale 1, 3 at scale 1.25, and never less
  // than 1.
  const float physical = std::max(std::round(2.0f * scale), 1.0f);
  m.thickness = physical * unit_y;
  // Snap to the centre of a physical pixel row (rows counted from the widget's top).
  const float rows_down = std::floor((local.max_y() - g.hour_y(hour)) / unit_y);
  m.y = local.max_y() - (rows_down + 0.5f) * unit_y;
  m.line_left = local.min_x();
  m.line_right = local.max_x();
  if (icon) {
    const float unit_x = 2.0f / std::max(viewport.width, 1.0f);
    const float left = std::round((g.gutter.min_x() + viewport.px_to_units_x(kIconGapPx)) / unit_x) * unit_x;
    // A narrow gutter narrows the icon; with no room at all there is no icon and the line keeps
    // its full width.
    const float w = std::min(viewport.px_to_units_x(kIconPx), g.gutter.max_x() - left);
    const float h = viewport.px_to_units_y(kIconPx);
    if (w > 0 && h > 0) {
      m.icon = Rect{left + w * 0.5f, m.y, w, h};
      m.line_left = left + w + viewport.px_to_units_x(kIconGapPx);
    }
  }
  // Small text of 12 px gives a 9.36 px label; 10 px would give 7.8 and is raised to 8.
  m.label_size.font_size = std::max(0.78f * sizes.small.font_size, 8.0f);
  m.label_size.line_height = std::max(0.78f * sizes.small.line_height, m.label_size.font_size);
  const float label_h = viewport.px_to_units_y(m.label_size.line_height);
  const float bottom = m.y + m.thickness * 0.5f + viewport.px_to_units_y(kLabelGapPx);
  m.label_rect = Rect{(m.line_left + m.line_right) * 0.5f, bottom + label_h * 0.5f,
                      std::max(m.line_right - m.line_left, 0.0f), label_h};
  if (layout.label_in_gutter) {
    // Keeps only the part inside the gutter. If nothing is left the width is zero, and
    // paint_now_marker then skips the label.
    const float l = std::max(m.label_rect.min_x(), g.gutter.min_x()), r = std::min(m.label_rect.max_x(), g.gutter.max_x());
    m.label_rect = Rect{(l + r) * 0.5f, m.label_rect.y, std::max(r - l, 0.0f), m.label_rect.height};
  }
  // `today` may have been taken just before midnight; once the clock's date differs, the label is
  // the plain word instead of a time.
  if (secs && local_date == today) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(*secs / 3600), static_cast<int>(*secs % 3600 / 60));
    m.label = text;
  } else {
    m.label = std::string(state.texts.now);
  }
  const Rect line{(m.line_left + g.gutter.max_x()) * 0.5f, m.y, std::max(g.gutter.max_x() - m.line_left, 0.0f),
                  m.thickness};
  float nearest = 0;
  for (int h = 0; h <= 24; ++h) {
    const Rect r = hour_label_rect(g, h, viewport, layout.hour_label_height);
    const bool covered = overlaps(r, m.label_rect) || (m.icon && overlaps(r, *m.icon)) ||
                         (layout.label_in_gutter && overlaps(r, line));
    if (!covered) continue;
    const float d = std::fabs(r.y - m.y);
    // Only the nearest covered hour is hidden, even if several are touched; at equal distance the
    // earlier one stays chosen.
    if (m.hidden_hour < 0 || d < nearest) m.hidden_hour = h, nearest = d;
  }
  return m;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
