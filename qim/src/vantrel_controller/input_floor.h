#pragma once
// The floor beneath a modal overlay: while one is open, the roots ordered
// below it (the page, the shell's bars and panels) lie beneath it and take
// no keys, text, focus moves or wheel turns. Pointer presses are stopped by
// the modal's barrier itself.

#include <cstdint>
#include <optional>

#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_controller {

/// Set by the overlay runtime after each overlay step: the order key of the
/// topmost modal entry's barrier, or none when no modal entry is open.
void controller_set_input_floor(VantrelController& c, std::optional<std::int32_t> floor);
/// Whether the mounted widget `id` lies in a root at or above the floor
/// (always, with no floor); false for an id that is not mounted.
bool controller_above_input_floor(const VantrelController& c, WidgetId id);

}  // namespace qim::vantrel_controller
