/*
 * Describes the editor as a multi-line text node, with caret and anchor clamped to the text it
 * hands out and the anchor folded onto the caret when nothing is selected.
 */
#include <algorithm>

#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {

AccessibleNode VantrelEditor::accessible() const {
  AccessibleNode node{.role = AccessibleRole::Text, .name = accessible_name, .editable = !read_only, .multi_line = true};
  node.text = plain_text();
  const std::uint64_t end = node.text->size();
  node.caret = std::min(cursor, end);
  node.anchor = has_selection() ? std::min(selection_anchor, end) : node.caret;
  return node;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
