/*
 * Sets up the editor used for documents and swaps its text. Rich mode hands everything to the HTML
 * parser; plain mode rebuilds the rope and carries the view state across by hand.
 */
#include "md_dialog/document_text.h"

#include <algorithm>

namespace qim_app_shared::md_dialog {

VantrelEditor document_editor_preset() {
  VantrelEditor editor = VantrelEditor().set_html_mode(true);
  editor.soft_wrap = 1;
  editor.wrap_words = 1;
  editor.show_gutter = 0;
  editor.scrollable = 1;
  editor.smooth_anchor = 0;
  editor.selectable = 1;
  editor.focus_border = 0;
  editor.read_only = 1;
  editor.press_anchor.reset();
  editor.press_point.reset();
  return editor;
}

void set_document_text(VantrelEditor& editor, std::string text) {
  // A parsed document is present only in rich mode, so this picks the mode.
  if (editor.document) {
    editor.set_html(std::move(text));
    return;
  }
  // Taken before the rope is replaced and the caches are dropped, so the old view can be restored
  // afterwards.
  const bool follow = editor.follow_end != 0;
  const bool keep_anchor = editor.read_only && editor.soft_wrap && !follow && editor.anchor_valid;
  const auto line = editor.anchor_line;
  const auto row = editor.anchor_row;
  const float scroll_x = editor.scroll_x;
  const float scroll_y = editor.scroll_y;
  const std::uint64_t length = text.size();
  editor.rope = qim::vantrel_widgets::vantrel_editor::TextRope(text);
  editor.invalidate_editor_caches();
  if (keep_anchor) {
    editor.anchor_line = line;
    editor.anchor_row = row;
  }
  editor.anchor_offset = 0;
  editor.anchor_valid = 1;
  // With "short" (length 5), a caret at 30 and an anchor at 25 both become 5; when following, the
  // caret becomes 5 and the anchor 0.
  if (follow) {
    editor.cursor = length;
    editor.selection_active = 0;
    editor.selection_anchor = 0;
  } else {
    editor.cursor = std::min<std::uint64_t>(editor.cursor, length);
    editor.selection_anchor = std::min<std::uint64_t>(editor.selection_anchor, length);
  }
  editor.scroll_x = std::max(scroll_x, 0.0f);
  editor.scroll_y = std::max(scroll_y, 0.0f);
  editor.scroll_carry = 0;
  editor.reveal_caret = follow ? 1 : 0;
}

}  // namespace qim_app_shared::md_dialog
