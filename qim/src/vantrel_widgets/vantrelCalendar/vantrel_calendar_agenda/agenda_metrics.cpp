/*
 * Turns the widget's width, the window's size and a text scale into pixel sizes for the agenda.
 * agenda_metrics settles row height, date column and text factor once, and the three label
 * functions then scale a sizing's limits by that result. Each size is clamped, so extreme windows
 * still give usable numbers.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_agenda/agenda_metrics.h"

#include <algorithm>

namespace qim::vantrel_widgets::vantrel_calendar_agenda {

// With crossed bounds both limits become `hi`, so the result is `hi`; plain std::clamp is
// undefined there.
float safe_clamp(float v, float lo, float hi) { return std::clamp(v, std::min(lo, hi), hi); }

float AgendaMetrics::day_height(std::size_t n) const {
  if (n == 0) return 48.0f;
  const float k = static_cast<float>(n);
  // 7 px above, 3 px between boxes, 11 px below: with 20 px rows, one event needs 38 and gets 48,
  // two need 61.
  return std::max(48.0f, 7.0f + k * row + (k - 1.0f) * 3.0f + 11.0f);
}

AgendaMetrics agenda_metrics(float width_px, const LayoutContext& v, float text_scale) {
  AgendaMetrics m;
  const float window_px = std::max(v.width / v.scale, 1.0f);
  m.row = std::clamp(20.0f * safe_clamp(window_px / 760.0f * text_scale, 0.9f, 1.2f), 16.0f, 24.0f);
  // The date column narrows from 108 px at 640 px wide to 74 px at 380, and 45% of the width caps
  // it.
  const float t = std::clamp((640.0f - std::max(width_px, 0.0f)) / 260.0f, 0.0f, 1.0f);
  m.date_column = std::min(108.0f - 34.0f * t, 0.45f * std::max(width_px, 0.0f));
  m.text_factor = safe_clamp(std::min(window_px, std::max(width_px, 1.0f)) / 760.0f * text_scale, 0.72f, 1.2f);
  return m;
}

LabelSizes week_title_size(const AgendaMetrics& m, const vantrel_calendar::DayLabelSizing& s) {
  return {safe_clamp(s.font_max * m.text_factor, s.font_min, s.font_max),
          safe_clamp(s.line_max * m.text_factor, s.line_min, s.line_max)};
}

LabelSizes day_label_size(const AgendaMetrics& m, const vantrel_calendar::DayLabelSizing& s) {
  return {safe_clamp((s.font_max - 1.0f) * m.text_factor, std::max(s.font_min - 1.0f, 1.0f),
                     std::max(s.font_max - 1.0f, 1.0f)),
          safe_clamp((s.line_max - 1.0f) * m.text_factor, std::max(s.line_min - 1.0f, 1.0f),
                     std::max(s.line_max - 1.0f, 1.0f))};
}

LabelSizes event_text_size(const AgendaMetrics& m, const vantrel_calendar::DayLabelSizing& s, float box_width_px,
                           float advance_at_one) {
  const float a = std::max(m.row - 4.0f, 1.0f);
  const float lo = std::min(s.font_min + 2.0f, s.font_max);
  // `advance_at_one` is the text's width at font size 1, so the quotient is the largest font that
  // fits: 194 px over 20 gives 9.7.
  const float fit = (box_width_px - 6.0f) / std::max(advance_at_one, 1.0f);
  const float font = std::min(
      {safe_clamp(0.72f * a, lo, s.font_max), safe_clamp(a / 1.25f, lo, s.font_max), safe_clamp(fit, lo, s.font_max)});
  return {font, safe_clamp(1.25f * font, std::min(s.line_min + 2.0f, s.line_max), s.line_max)};
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_agenda
