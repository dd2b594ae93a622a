#pragma once
// The progress bar of one day of a measured habit (rating, checklist,
// quantity, duration): how full it is between a low end that never exceeds
// 0 and a high end taken from the goal, the answer's bounds or the values
// of the days shown around it, and into how many steps it is divided.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/wellbeing/cell.h"
#include "core/wellbeing/policy.h"

namespace qim_app_shared::pages::wellbeing {

enum class BarKind : std::uint8_t { Empty = 0, Filled = 1, None = 2 };

struct DayBar {
  BarKind kind = BarKind::None;
  double fraction = 0.0;  // in [0, 1] for a filled bar
  std::uint32_t levels = 1;  // 1 to 20
  bool operator==(const DayBar&) const = default;
};

/// A decimal text as a finite number; none otherwise.
std::optional<double> finite_decimal(std::string_view text);

/// The bar of a day with `cell` (may be null) under `policy` (may be null),
/// among the cells of the days shown with it (`shown`, nulls skipped).
DayBar day_bar(const core::wellbeing::Cell* cell, const core::wellbeing::Policy* policy,
               std::span<const core::wellbeing::Cell* const> shown);

}  // namespace qim_app_shared::pages::wellbeing
