#pragma once
// What `Theme::calendar_decoration` points at when it is set: the drawings a
// theme puts on a selected date range. Particles run along the range's
// outline; the entries listed in `counts` pulse; the main drawing marks the
// range's ends and turns at `factor` radians per second. Records live for the
// whole run and are shared by reference.

#include <array>
#include <cstdint>

#include "vantrel_theme/theme.h"

namespace qim::vantrel_theme {

struct RangeDecoration {
  std::array<std::uint32_t, 3> counts{};
  std::array<ThemeGraphicSource, 6> particles{};
  ThemeGraphicSource main{};
  float factor = 0.0f;

  bool operator==(const RangeDecoration&) const = default;
};

}  // namespace qim::vantrel_theme
