#pragma once
// Putting a document into a read-only editor: the preset every document
// dialog starts from, and replacing the text in rich (HTML) or plain mode.

#include <string>

#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim_app_shared::md_dialog {

using qim::vantrel_widgets::vantrel_editor::VantrelEditor;

/// A new editor in document mode: wrapping, scrolling, selectable, read-only, no gutter or focus border.
VantrelEditor document_editor_preset();

/// Rich mode parses `text` as HTML. Plain mode keeps the scroll position and
/// the soft-wrap anchor, clamps caret and selection to the new text (or puts
/// the caret at the end when the editor follows the end).
void set_document_text(VantrelEditor& editor, std::string text);

}  // namespace qim_app_shared::md_dialog
