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
    // Space is a key action (it presses the focused button, it types a blank
    // into a text field) whether or not text input is on.
    case SDLK_SPACE: return named(NamedKey::Space);
    case SDLK_ESCAPE: return named(NamedKey::Escape);
    case SDLK_LEFT: return named(NamedKey::ArrowLeft);
    case SDLK_RIGHT: return named(NamedKey::ArrowRight);
    case SDLK_UP: return named(NamedKey::ArrowUp);
    case SDLK_DOWN: return named(NamedKey::ArrowDown);
    case SDLK_HOME: return named(NamedKey::Home);
    case SDLK_END: return named(NamedKey::End);
    case SDLK_PAGEUP: return named(NamedKey::PageUp);
    case SDLK_PAGEDOWN: return named(NamedKey::PageDown);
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

bool key_types_text(std::int32_t keycode, std::string_view text) {
  if ((keycode & SDLK_SCANCODE_MASK) != 0 || keycode < 0x20 || keycode == 0x7f) return false;
  std::string own;
  utf8::append(own, static_cast<char32_t>(keycode));
  if (text == own) return true;
  // Shift or caps lock: the key code is the lower-case letter.
  return keycode >= 'a' && keycode <= 'z' && text.size() == 1 && text[0] == keycode - 'a' + 'A';
}

std::uint32_t modifier_mask_from_sdl(std::uint16_t keymod) {
  std::uint32_t mask = 0;
  if (keymod & KMOD_SHIFT) mask |= kShiftMask;
  if (keymod & KMOD_CTRL) mask |= kControlMask;
  return mask;
}

}  // namespace qim::platform
