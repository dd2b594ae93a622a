#pragma once
// Where a collapsible input puts its children: the button in a slot at one end
// of the span while closed, the field growing from that slot to the whole span
// while open or moving.

#include <optional>
#include <vector>

#include "vantrel_widgets/vantrelButtonInput/button_input_state.h"

namespace qim::vantrel_widgets::vantrel_button_input {

/// One placement per child in order; `shown` marks the one child given a new
/// rectangle, every other keeps its requested rectangle hidden.
std::vector<ChildPlacement> arrange_button_input(const ButtonInputState& state, std::optional<WidgetId> pinned,
                                                 std::optional<WidgetId> expanding, const Rect& local,
                                                 const std::vector<ChildLayout>& children, const LayoutContext& ctx);

}  // namespace qim::vantrel_widgets::vantrel_button_input
