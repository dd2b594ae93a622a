#pragma once
// When a start-up shows something, seen from outside: with
// TAVIKCAL_FIRST_FRAMES_FILE set, the file it names gets the line
// "presented <time>" once the window's first frame is presented, and
// "form <time>" once the first presented frame whose scene holds a text
// field is (at a signed-out start, the sign-in form's e-mail field); and
// "changed <time> <pixels>" after each of the first 400 presents that
// carried pixels, with how many, so a script can tell when the start's
// window stopped changing. Times are wall-clock seconds since 1970 to the
// nanosecond, taken right after the presenting call returned, so a script
// can set them against its own clock.

#include <memory>

namespace qim::vantrel_app::renderer_port {
class RendererServices;
}
namespace qim::vantrel_controller {
class VantrelController;
}

namespace qim_app_shared::host {

/// Whether the controller's scene holds a text field the user can see: one
/// mounted with a size, it and every ancestor shown and not transparent.
bool controller_shows_text_field(const qim::vantrel_controller::VantrelController& c);

/// With the variable set, wraps `renderer` so it writes the file; otherwise changes nothing.
void record_first_frames_when_asked(std::shared_ptr<qim::vantrel_app::renderer_port::RendererServices>& renderer);

}  // namespace qim_app_shared::host
