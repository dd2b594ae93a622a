#pragma once
// Modal error boxes for failures the user must see even when the window is
// gone (or never existed). Without a display the text goes to standard error.

#include <functional>
#include <string_view>

namespace qim::platform {

using ErrorBoxFunction = std::function<void(std::string_view title, std::string_view text)>;

/// Shows an error box with one OK button and returns when the user closes it.
/// Any thread; works before the windowing layer is initialised.
void show_error_box(std::string_view title, std::string_view text);

/// After the display connection is lost no box can be shown (opening a new
/// connection from inside the windowing layer's error path is not safe): the
/// text goes to standard error from then on.
void mark_display_lost();

/// Tests replace the box so that nothing blocks; an empty function restores the real one.
void set_error_box_override(ErrorBoxFunction box);

}  // namespace qim::platform
