#pragma once
// When a press counts as a repeat of the one before it (a double or triple
// press): close enough in time and place. Every text widget counts presses by
// this one rule so they agree under the same hand.

#include <array>
#include <optional>

#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_text_input {

/// True when a press at `point` (window units) at `at` follows the previous press
/// within 500 ms and 8 physical px.
bool is_repeated_press(std::optional<Instant> last_time, std::optional<std::array<float, 2>> last_point, Instant at,
                       std::array<float, 2> point, const LayoutContext& ctx);

}  // namespace qim::vantrel_widgets::vantrel_text_input
