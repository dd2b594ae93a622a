#pragma once
// The one entry point of the HTML side of the editor: source in, styled
// document out. It never fails and never reports; nothing in a document runs
// or loads anything.

#include <string>

#include "vantrel_widgets/vantrelEditor/editorhtml/parsed_document.h"

namespace qim::vantrel_widgets::vantrel_editor::editorhtml {

/// Malformed UTF-8 and NUL characters in `source` become U+FFFD (also in the stored source).
ParsedDocument parse_html_document(std::string source);

}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml
