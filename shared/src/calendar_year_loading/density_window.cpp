/*
 * Picks the first year of the three-year density window and builds the matching request key.
 */
#include "calendar_year_loading/density_window.h"

#include <algorithm>
#include <cstdio>

namespace qim_app_shared::calendar_year_loading {

std::int32_t density_window_start(std::int32_t first, std::int32_t last, std::optional<std::int32_t> current) {
  if (current && first >= *current && last < *current + 3) return *current;
  // 2030 alone and 2030-2031 both start at 2029; 2030-2032 already fills three years and starts at
  // 2030.
  const std::int32_t start = last - first < 2 ? first - 1 : first;
  // The window's end, 1 January three years on, stays within 2100.
  return std::clamp(start, 2000, 2097);
}

std::string density_key(std::int32_t start, std::string_view zone_name) {
  char dates[32];
  std::snprintf(dates, sizeof dates, "%04d-01-01|%04d-01-01|", start, start + 3);
  return std::string(dates) + std::string(zone_name);
}

}  // namespace qim_app_shared::calendar_year_loading
