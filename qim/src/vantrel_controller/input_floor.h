#pragma once
// The floor beneath a modal overlay: while one is open, the roots ordered
// below it (the page, the shell's bars and panels) lie beneath it and take
// no keys, text, focus moves or wheel turns. Pointer presses are stopped by
// the modal's barrier itself. A shown root that takes presses and holds the
// keys (a drawer's scrim) is a floor as well: what the pointer cannot reach
// beneath it, the keys cannot either.

#include <cstdint>
#include <optional>

#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_controller {

/// Set by the overlay runtime after each overlay step: the order key of the
/// topmost modal entry's barrier, or none when no modal entry is open.
void controller_set_input_floor(VantrelController& c, std::optional<std::int32_t> floor);
/// The highest of the modal entry's floor and the order keys of the shown
/// roots that take presses and hold the keys; none when neither is.
std::optional<std::int32_t> controller_effective_input_floor(const VantrelController& c);
/// Whether the mounted widget `id` lies in a root at or above the effective
/// floor (always, with none); false for an id that is not mounted.
bool controller_above_input_floor(const VantrelController& c, WidgetId id);

}  // namespace qim::vantrel_controller
