#include "vantrel_widgets/vantrelTextInput/text_clipboard.h"

#include <SDL.h>

#include "base/utf8.h"

namespace qim::vantrel_widgets::vantrel_text_input {

bool clipboard_set_text(std::string_view text) {
  const std::string owned(text);  // SDL wants a terminated string
  return SDL_SetClipboardText(owned.c_str()) == 0;
}

std::optional<std::string> clipboard_get_text() {
  if (SDL_HasClipboardText() != SDL_TRUE) return std::nullopt;
  char* raw = SDL_GetClipboardText();
  if (!raw) return std::nullopt;
  std::string out(raw);
  SDL_free(raw);
  if (out.empty() || !utf8::is_valid(out)) return std::nullopt;
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_text_input
