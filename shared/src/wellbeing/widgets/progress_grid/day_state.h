#pragma once
// One day of a habit as the wellbeing widgets show it, and the colours of its
// state, taken from the nine wellbeing state colours (colour k is index k - 1).

#include <cstdint>
#include <optional>

#include "vantrel_colour/contrast.h"

namespace qim::vantrel_widgets::wellbeing::progress_grid {

using WellbeingColours = vantrel_colour::ContrastPalette;
using vantrel_theme::Rgba;

struct DayCell {
  std::optional<double> fraction;  // of a partial day (state 4)
  std::uint8_t state = 0;
};

enum class ProgressKind : std::uint32_t { Empty = 0, Fraction = 1, NoBar = 2 };

struct DayProgress {
  ProgressKind kind = ProgressKind::NoBar;
  double fraction = 0.0;
  std::uint64_t target_count = 0;  // segments of the bar
};

struct StateColours {
  Rgba fill, border;
};

/// Fill and border of a day's dot or cell.
StateColours day_state_colours(const DayCell& day, const WellbeingColours& colours);
/// The colour of a day's progress bar.
Rgba day_bar_colour(std::uint8_t state, const WellbeingColours& colours);
/// A partial day's fraction: clamped to 0..1; absent or not finite counts as 1.
float day_fraction(const DayCell& day);

}  // namespace qim::vantrel_widgets::wellbeing::progress_grid
