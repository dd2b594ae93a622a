#pragma once
// What another program on the same X display can do to a window.

#include <string>

namespace qim::vantrel_app::testing {

/// Destroys the X window `id` (decimal, as xdotool prints it) from a
/// connection of its own; false when the display cannot be opened.
bool destroy_x_window(const std::string& id);

}  // namespace qim::vantrel_app::testing
