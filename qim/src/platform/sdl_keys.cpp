#include "platform/sdl_keys.h"

#include <SDL.h>

#include "base/utf8.h"

namespace qim::platform {

LogicalKey logical_key_from_sdl(std::int32_t keycode) {
  auto named = [](NamedKey key) { return LogicalKey{KeyKind::Named, key, {}}; };
  switch (keycode) {
    case SDLK_BACKSPACE: return named(NamedKey::Backspace);
    case SDLK_DELETE: return named(NamedKey::Delete);
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return named(NamedKey::Enter);
    // Space is a character key: the runtime tells it by its text " ".
    case SDLK_SPACE: return LogicalKey{KeyKind::Character, NamedKey::Other, " "};
    case SDLK_ESCAPE: return named(NamedKey::Escape);
    case SDLK_LEFT: return named(NamedKey::ArrowLeft);
    case SDLK_RIGHT: return named(NamedKey::ArrowRight);
    case SDLK_UP: return named(NamedKey::ArrowUp);
    case SDLK_DOWN: return named(NamedKey::ArrowDown);
    case SDLK_HOME: return named(NamedKey::Home);
    case SDLK_END: return named(NamedKey::End);
    case SDLK_TAB: return named(NamedKey::Tab);
    case SDLK_F12: return named(NamedKey::F12);
    default: break;
  }
  if (keycode == SDLK_UNKNOWN) return LogicalKey{};
  // Key codes below the scancode-mask bit are the character the key types.
  if ((keycode & SDLK_SCANCODE_MASK) == 0 && keycode >= 0x20 && keycode != 0x7f) {
    LogicalKey key{KeyKind::Character, NamedKey::Other, {}};
    utf8::append(key.character, static_cast<char32_t>(keycode));
    return key;
  }
  return named(NamedKey::Other);
}

std::uint32_t modifier_mask_from_sdl(std::uint16_t keymod) {
  std::uint32_t mask = 0;
  if (keymod & KMOD_SHIFT) mask |= kShiftMask;
  if (keymod & KMOD_CTRL) mask |= kControlMask;
  return mask;
}

}  // namespace qim::platform
