#include <cmath>

#include "base/utf8.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/parse_html_document.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {

void VantrelEditor::set_html(std::string html) {
  editorhtml::ParsedDocument parsed = editorhtml::parse_html_document(std::move(html));
  rope = TextRope(parsed.text);
  document = std::move(parsed);
  read_only = 1;
  invalidate_editor_caches();
  cursor = 0;
  selection_active = 0;
  scroll_x = 0;
  scroll_y = 0;
  reveal_caret = 0;
  scroll_request.reset();
}

void VantrelEditor::set_html_mode_in_place(bool html) {
  if (html && !document) {
    set_html(plain_text());
    return;
  }
  if (html || !document) return;
  std::string source = std::move(document->source);
  document.reset();
  rope = TextRope(source);
  invalidate_editor_caches();
  scroll_x = std::isnan(scroll_x) ? 0.0f : std::max(scroll_x, 0.0f);
  scroll_carry = 0;
  reset_view_state();
}

VantrelEditor VantrelEditor::set_html_mode(bool html) && {
  set_html_mode_in_place(html);
  return std::move(*this);
}

std::string VantrelEditor::plain_text() const { return rope.to_string(); }

GuardedCell<std::optional<CachedText>>::Reader VantrelEditor::cached_text() {
  {
    auto reader = plain_text_cache.read();
    if (*reader && (*reader)->revision == text_revision) return reader;
  }
  std::string text = plain_text();
  {
    auto writer = plain_text_cache.write();
    *writer = CachedText{std::move(text), text_revision};
  }
  return plain_text_cache.read();
}

void VantrelEditor::reset_view_state() {
  if (document) {
    scroll_y = 0;
    cursor = 0;
    selection_active = 0;
    reveal_caret = 0;
    follow_end = 0;
    return;
  }
  follow_end = 0;
  cursor = 0;
  selection_active = 0;
  scroll_y = 0;
  scroll_carry = 0;
  reveal_caret = 0;
  if (soft_wrap) {
    anchor_offset = 0;
    anchor_valid = 1;
  } else {
    anchor_valid = 0;
  }
  anchor_line = 0;
  anchor_row = 0;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
