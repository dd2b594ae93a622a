#pragma once
// The pink theme's decoration of a selected date range: small hearts and
// sparkles scattered along it and a star at its ends. Built once per process
// and shared by every theme record that carries it.

#include <array>
#include <cstdint>

#include "vantrel_theme/range_decoration.h"

namespace qim_app_shared::appthemes {

using RangeDecoration = qim::vantrel_theme::RangeDecoration;

/// The process's decoration, built on the first call (safe from any thread).
const RangeDecoration& range_decoration_init();

/// Absent equals absent; two present ones compare member by member.
bool range_decoration_eq(const RangeDecoration* a, const RangeDecoration* b);

}  // namespace qim_app_shared::appthemes
