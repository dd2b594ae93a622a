/*
 * Passes text to and from SDL through the function table that sdl_api() returns; without a table,
 * writing yields false and reading yields none.
 */
#include "vantrel_widgets/vantrelTextInput/text_clipboard.h"

#include "base/utf8.h"
#include "platform/sdl_api/sdl_api.h"

namespace qim::vantrel_widgets::vantrel_text_input {

bool clipboard_set_text(std::string_view text) {
  const platform::SdlApi* api = platform::sdl_api();
  if (!api) return false;
  const std::string owned(text);  // SDL wants a terminated string
  return api->SetClipboardText(owned.c_str()) == 0;
}

std::optional<std::string> clipboard_get_text() {
  const platform::SdlApi* api = platform::sdl_api();
  if (!api || api->HasClipboardText() != SDL_TRUE) return std::nullopt;
  char* raw = api->GetClipboardText();
  if (!raw) return std::nullopt;
  std::string out(raw);
  // SDL allocated this string, so SDL's own free releases it, after the copy is made.
  api->free(raw);
  if (out.empty() || !utf8::is_valid(out)) return std::nullopt;
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_text_input
