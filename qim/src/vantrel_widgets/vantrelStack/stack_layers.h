#pragma once
// Naming a stack's layers: the placement each named layer gets, and which
// layer each child fills. Both leave the configuration untouched when the
// value is already there, so a page that re-states its layers every frame
// causes no relayout.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel_widgets/vantrelStack/vantrel_stack.h"

namespace qim::vantrel_widgets::vantrel_stack {

/// The default placement of a layer: fill the stack, no insets, centred.
StackSlot stack_default_layer();

/// Equal placements: alignment, plain mode, the sizes the mode reads and the
/// four insets (NaN never equal).
bool stack_layers_equal(const StackSlot& a, const StackSlot& b);

/// Sets the placement of layer `name`, appending it when unknown.
void stack_place_layer(VantrelStack& stack, std::string_view name, const StackSlot& placement);

/// Names the layer child `index` fills, growing the names with unnamed entries.
void stack_name_child(VantrelStack& stack, std::size_t index, std::string_view name);

}  // namespace qim::vantrel_widgets::vantrel_stack
