#pragma once
// The system clipboard as the text input sees it: plain UTF-8 text in and out.
// SDL owns the clipboard window, so video must be initialised before use.

#include <optional>
#include <string>
#include <string_view>

namespace qim::vantrel_widgets::vantrel_text_input {

/// Places `text` on the clipboard; false when the clipboard refused it.
bool clipboard_set_text(std::string_view text);
/// The clipboard's text; none when it holds no text or text that is not valid UTF-8.
std::optional<std::string> clipboard_get_text();

}  // namespace qim::vantrel_widgets::vantrel_text_input
