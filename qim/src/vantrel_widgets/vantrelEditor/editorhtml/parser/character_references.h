#pragma once
// Decoding of the character references the editor's documents use: fifteen
// names and numeric references. Anything not recognised is copied unchanged.

#include <string>
#include <string_view>

namespace qim::vantrel_widgets::vantrel_editor::editorhtml::parser {

/// "&#0;" decodes to U+FFFD so no document text ever holds U+0000.
std::string decode_character_references(std::string_view input);

}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml::parser
