/*
 * Derives the text, row and line sizes of chips from a theme, each with a lower limit.
 */
#include "vantrel_theme/chip_row_metrics.h"

#include <algorithm>
#include <cmath>

namespace qim::vantrel_theme {

ChipRowMetrics chip_row_metrics(const Theme& t) {
  ChipRowMetrics m;
  m.text_size = std::max(0.86f * t.body_text_size, 10.0f);
  const float from_rows = 0.78f * std::max(t.row_height, 1.0f), from_text = 1.8f * m.text_size;
  // A NaN body size passes through std::max into `text_size`; the row height then rests on the
  // theme's rows alone.
  m.row_height = std::isnan(from_text) ? from_rows : std::max(from_rows, from_text);
  m.line_height = std::max(0.86f * t.line_height, m.text_size);
  return m;
}

ChipRowMetrics chip_row_metrics() { return chip_row_metrics(theme()); }

}  // namespace qim::vantrel_theme
