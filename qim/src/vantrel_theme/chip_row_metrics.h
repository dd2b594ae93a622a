#pragma once
// The sizes of a row of chips, derived from the theme's body text metrics.

#include <cstdint>
#include <string>
#include <vector>

#include "vantrel_theme/theme.h"

namespace qim::vantrel_theme {

struct ChipRowMetrics {
  std::vector<std::string> items;
  float spacing = 6.0f;  // logical px
  float text_size = 0.0f;
  float row_height = 0.0f;
  float line_height = 0.0f;
  std::uint8_t flags = 1;
};

/// Chip sizes from `t` (text 86 % of the body size, at least 10; rows tall enough for the text).
ChipRowMetrics chip_row_metrics(const Theme& t);
/// The same from the current theme.
ChipRowMetrics chip_row_metrics();

}  // namespace qim::vantrel_theme
