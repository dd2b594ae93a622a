/*
 * Prefers X11 by a hint set before SDL's video starts, then tries the start up to 20 times, 50 ms
 * apart, so a lasting failure adds 950 ms of sleep.
 */
#include "platform/sdl_api/x11_video.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/sdl_api/sdl_api.h"

namespace qim::platform {

int start_x11_video(Uint32 subsystems) {
  if (!std::getenv("SDL_VIDEODRIVER")) sdl().SetHint(SDL_HINT_VIDEODRIVER, "x11");
  int started = sdl().InitSubSystem(subsystems);
  for (int attempt = 1; started != 0 && attempt < 20; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    started = sdl().InitSubSystem(subsystems);
  }
  return started;
}

}  // namespace qim::platform
