#pragma once
// Which three years of density the year page keeps, and the key that names
// a density request: a new request is due whenever the key changes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qim_app_shared::calendar_year_loading {

/// The first year of the three-year window for the visible years
/// [first, last]: the current window while it still holds them, else one
/// starting at `first` (a year earlier when fewer than three years show),
/// within 2000..2097.
std::int32_t density_window_start(std::int32_t first, std::int32_t last, std::optional<std::int32_t> current);

/// "start-01-01|end-01-01|zone", the end three years after the start.
std::string density_key(std::int32_t start, std::string_view zone_name);

}  // namespace qim_app_shared::calendar_year_loading
