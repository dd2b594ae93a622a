#pragma once
// Paragraph direction by the Unicode bidirectional algorithm.

#include <string_view>

namespace qim::vantrel_widgets::vantrel_text_input {

/// True when the first paragraph's base level is right-to-left; empty text is left-to-right.
bool first_paragraph_is_rtl(std::string_view text);

}  // namespace qim::vantrel_widgets::vantrel_text_input
