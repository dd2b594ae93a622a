/*
 * Sizes day labels from the shorter side of their cell and the window width, and draws lines that
 * stay at least one device pixel thick.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/day_labels.h"

#include <algorithm>

#include "vantrel_controller/display_list/display_list.h"

namespace qim::vantrel_widgets::vantrel_calendar {

std::pair<float, float> month_day_label_sizes(float cell_width, float cell_height, float font_factor,
                                              float line_factor, const LayoutContext& v, const DayLabelSizing& l) {
  const float w = std::max(cell_width * 0.5f * v.width / v.scale, 1.0f);
  const float h = std::max(cell_height * 0.5f * v.height / v.scale, 1.0f);
  const float s = std::min(w, h);
  // A window 760 logical px wide is neutral; with a text scale of 1 the factor stops falling below
  // 684 px and stops growing above 912 px.
  const float k = std::clamp(std::max(v.width / v.scale, 1.0f) / 760.0f * l.text_scale, 0.9f, 1.2f);
  return {std::clamp(font_factor * s * k, l.font_min, l.font_max),
          std::clamp(line_factor * s * k, l.line_min, l.line_max)};
}

void push_hairline(DisplayList& list, float x0, float y0, float x1, float y1, const Rgb& c, const LayoutContext& v) {
  // One device pixel in window units, which span two across the window; it replaces the zero
  // extent of a straight line.
  const float px_x = 2.0f / std::max(v.width, 1.0f), px_y = 2.0f / std::max(v.height, 1.0f);
  const float w = std::max(std::abs(x1 - x0), px_x), h = std::max(std::abs(y1 - y0), px_y);
  push_quad(list, Rect{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, w, h}, {c[0], c[1], c[2], 1.0f});
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
