#pragma once
// How a desktop shell ties the program's window to the launcher that started
// it: the window's class names the launcher's desktop entry, and the startup
// notice the launcher began (its busy cursor, its "starting" item) is ended
// once the window is on the screen (the freedesktop.org startup notification
// messages over X11).

#include <array>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace qim::platform {

/// Names the class of the windows the windowing library makes (X11 WM_CLASS,
/// the Wayland app id) `window_class`, unless the environment names one
/// already. Before any thread starts and before the windowing library does.
void launcher_set_window_class(const char* window_class);

/// Takes the startup id a launcher gave the program (DESKTOP_STARTUP_ID) out
/// of the environment, so the programs this one starts do not take the
/// notice for theirs. Before any thread starts.
void launcher_take_startup_id();

/// Shows `window`, marking it with the startup id first and ending the
/// launcher's notice after; the first shown window takes the id, later ones
/// are only shown. Outside X11 or without an id, only shows it.
void launcher_show_window(SDL_Window* window);

/// The notice's end as the launcher reads it: "remove: ID=<id>", the id
/// quoted where it holds a space, a quote or a backslash.
std::string startup_remove_message(std::string_view id);

/// `message` with its closing zero byte in the 20-byte pieces the client
/// messages carry, the last one padded with zeros.
std::vector<std::array<char, 20>> startup_message_pieces(std::string_view message);

}  // namespace qim::platform
