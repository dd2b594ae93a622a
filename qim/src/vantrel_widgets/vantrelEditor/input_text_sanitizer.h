#pragma once
// The filter for text that reaches the editor from typing, IME commits and the
// clipboard. Unlike the text input's filter it also drops tabs.

#include <string>
#include <string_view>

namespace qim::vantrel_widgets::vantrel_editor {

/// Keeps line feeds, carriage returns and characters from U+0020 up except
/// U+007F to U+009F; then CR LF and lone CR become LF. Malformed bytes are dropped.
std::string sanitize_input_text(std::string_view text);

}  // namespace qim::vantrel_widgets::vantrel_editor
