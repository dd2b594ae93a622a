#pragma once
// Starting SDL's video on the window system our windows present through.

#include <SDL.h>

namespace qim::platform {

/// Starts SDL's `subsystems` (video among them) on X11, unless
/// SDL_VIDEODRIVER names another driver: SDL may not fall back to a window
/// system we cannot draw into (its off-screen driver) when the X server turns
/// the first connection away, and a busy server is given a moment. 0 when
/// started, as SDL_InitSubSystem; SDL's error says why not otherwise.
/// Needs sdl_api() to have found SDL.
int start_x11_video(Uint32 subsystems);

}  // namespace qim::platform
