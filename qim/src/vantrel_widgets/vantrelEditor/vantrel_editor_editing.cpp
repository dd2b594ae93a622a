#include <algorithm>
#include <cassert>

#include "vantrel_widgets/vantrelEditor/input_text_sanitizer.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {

std::size_t VantrelEditor::char_index(std::size_t byte) const { return rope.byte_to_char(byte); }

bool VantrelEditor::remove_selection_quietly() {
  if (!selection_active || selection_anchor == cursor) return false;
  const std::size_t start = std::min(selection_anchor, cursor);
  const std::size_t end = std::max(selection_anchor, cursor);
  const std::size_t first_line = rope.byte_to_line(start);
  const std::size_t breaks = rope.byte_to_line(end) - first_line;
  const bool removed = rope.remove(char_index(start), char_index(end));
  assert(removed && "the selection lies inside the text");
  (void)removed;
  invalidate_after_edit(first_line, breaks, 0);
  cursor = std::min<std::size_t>(start, rope.byte_len());
  selection_active = 0;
  return true;
}

// The owner hears of each change only after the editor's state is final and no
// cell is borrowed, so it may read or edit the editor from the callback.
void VantrelEditor::emit_change(std::string text) {
  TextCallback callback = on_change;
  if (callback) callback(std::move(text));
}

std::string VantrelEditor::text_copy() {
  const auto text = cached_text();
  return (*text)->text;
}

void VantrelEditor::notify_change() { emit_change(text_copy()); }

bool VantrelEditor::insert_text(std::string_view text) {
  if (read_only || text.empty()) return false;
  // The whole edit completes before the owner hears of it: a replaced selection
  // reports the text after the deletion, then the text as it is now.
  std::optional<std::string> after_delete;
  if (remove_selection_quietly()) after_delete = text_copy();
  const std::size_t at = char_index(cursor);
  assert(at <= rope.char_count());
  const std::size_t first_line = rope.byte_to_line(rope.char_to_byte(at));
  rope.insert(at, text);
  invalidate_after_edit(first_line, 0, static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
  cursor = rope.char_to_byte(at) + text.size();
  selection_active = 0;
  goal_column.reset();
  goal_x.reset();
  caret_epoch = now();
  reveal_caret = 1;
  if (after_delete) emit_change(std::move(*after_delete));
  notify_change();
  return true;
}

bool VantrelEditor::delete_selection() {
  if (!remove_selection_quietly()) return false;
  notify_change();
  return true;
}

bool VantrelEditor::copy_selection() {
  if (!selection_active || selection_anchor == cursor || !clipboard) return false;
  const std::size_t start = std::min<std::size_t>(std::min(selection_anchor, cursor), rope.byte_len());
  const std::size_t end = std::min<std::size_t>(std::max(selection_anchor, cursor), rope.byte_len());
  return clipboard->set_text(rope.slice(start, end));
}

bool VantrelEditor::paste() {
  if (read_only || !clipboard) return false;
  std::optional<std::string> text = clipboard->get_text();
  if (!text) return false;
  text->resize(std::min(text->size(), text->find('\0')));
  const std::string clean = sanitize_input_text(*text);
  if (clean.empty()) return false;
  return insert_text(clean);
}

bool VantrelEditor::select_all() {
  const std::uint64_t len = rope.byte_len();
  if (len == 0) return false;
  const bool already = selection_active && selection_anchor != cursor &&
                       std::min(selection_anchor, cursor) == 0 && std::max(selection_anchor, cursor) == len &&
                       cursor == len;
  selection_active = 1;
  selection_anchor = 0;
  cursor = len;
  return !already;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
