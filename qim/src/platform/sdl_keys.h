#pragma once
// Translation of SDL key codes into the runtime's logical keys.

#include <cstdint>
#include <string_view>

#include "platform/window_event.h"

namespace qim::platform {

/// `keycode` is an SDL_Keycode. Letters come out lower case; the produced
/// text arrives separately with the key event.
LogicalKey logical_key_from_sdl(std::int32_t keycode);

/// Whether `text` is what the key with `keycode` types by itself (its own
/// character, or the upper-case letter with shift), as opposed to an input
/// method's commit that merely arrives right after it.
bool key_types_text(std::int32_t keycode, std::string_view text);

/// SDL modifier state (SDL_Keymod) as the runtime's mask.
std::uint32_t modifier_mask_from_sdl(std::uint16_t keymod);

}  // namespace qim::platform
