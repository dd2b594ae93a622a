#pragma once
// The pink theme's decoration of a selected date range: small hearts and
// sparkles scattered along it and a star at its ends. Built once per process
// and shared by every theme record that carries it.

#include <array>
#include <cstdint>

#include "vantrel_theme/theme.h"

namespace qim_app_shared::appthemes {

struct RangeDecoration {
  std::array<std::uint32_t, 3> counts{};
  std::array<qim::vantrel_theme::ThemeGraphicSource, 6> particles{};
  qim::vantrel_theme::ThemeGraphicSource main{};
  float factor = 0.0f;

  bool operator==(const RangeDecoration&) const = default;
};

/// The process's decoration, built on the first call (safe from any thread).
const RangeDecoration& range_decoration_init();

/// Absent equals absent; two present ones compare member by member.
bool range_decoration_eq(const RangeDecoration* a, const RangeDecoration* b);

}  // namespace qim_app_shared::appthemes
