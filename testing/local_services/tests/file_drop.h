#pragma once
// A file dragged from another program and dropped on a window, as a file
// manager does it over X11: the drag protocol's messages from a window of
// its own, and the file's address handed over when the window asks.

#include <filesystem>
#include <string>

namespace tavik::testing {

/// Drops `file` on the X window `window` (decimal, as xdotool prints it) at
/// the root point (`x`, `y`); true once the window said it finished with
/// the drop, else false with the reason in `error`.
bool drop_file_on_window(const std::string& window, int x, int y, const std::filesystem::path& file,
                         std::string& error);

}  // namespace tavik::testing
