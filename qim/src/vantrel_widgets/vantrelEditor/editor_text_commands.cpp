// Text that reaches the editor other than by keys: committed text from the
// keyboard or an input method, the whole-state exchange with the platform's
// text services, and the commands of the selection menu. A read-only editor
// refuses every edit but still copies and selects.

#include <algorithm>

#include "base/utf8.h"
#include "vantrelGlyph/grapheme.h"
#include "vantrel_widgets/vantrelEditor/input_text_sanitizer.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

using vantrel_text_input::TextCommand;

// The start of the character cluster holding `at`: a caret inside a cluster has no place to be drawn.
std::uint64_t on_boundary(std::string_view text, std::uint64_t at) {
  const std::uint64_t c = utf8::floor_char_boundary(text, std::min<std::uint64_t>(at, text.size()));
  return vantrel_glyph::is_grapheme_boundary(text, c) ? c : vantrel_glyph::previous_grapheme_boundary(text, c);
}

}  // namespace

bool VantrelEditor::text_input(std::string_view text) {
  const std::string clean = sanitize_input_text(text);
  if (clean.empty() || !insert_text(clean)) return false;
  goal_column.reset();
  goal_x.reset();
  reveal_caret = 1;
  caret_epoch = now();
  return true;
}

std::optional<EditableState> VantrelEditor::text_edit_state() const {
  if (read_only) return std::nullopt;
  EditableState state;
  state.text = rope.to_string();
  state.anchor = on_boundary(state.text, selection_active ? selection_anchor : cursor);
  state.caret = on_boundary(state.text, cursor);
  return state;
}

bool VantrelEditor::apply_text_edit_state(EditableState state) {
  if (read_only) return false;
  const std::string current = text_copy();
  // Text the editor holds may carry characters typing cannot produce (tabs in a
  // loaded file); a state that differs only by them changes the selection alone.
  const bool same_text = state.text == current || sanitize_input_text(state.text) == sanitize_input_text(current);
  const std::string text = same_text ? current : sanitize_input_text(state.text);
  const std::uint64_t p = on_boundary(text, state.caret);
  const std::uint64_t q = on_boundary(text, state.anchor);
  if (same_text && p == cursor && q == (selection_active ? selection_anchor : p)) return false;
  if (!same_text) {
    rope = TextRope(text);
    invalidate_editor_caches();
  }
  cursor = p;
  selection_anchor = q;
  selection_active = p != q ? 1 : 0;
  press_anchor.reset();
  press_point.reset();
  goal_column.reset();
  goal_x.reset();
  reveal_caret = 1;
  caret_epoch = now();
  if (!same_text) notify_change();
  return true;
}

bool VantrelEditor::text_command(TextCommand command) {
  bool handled = false;
  switch (command) {
    case TextCommand::Copy: handled = copy_selection(); break;
    case TextCommand::Cut: handled = !read_only && copy_selection() && delete_selection(); break;
    case TextCommand::Paste: handled = !read_only && paste(); break;
    case TextCommand::SelectAll: handled = select_all(); break;
    case TextCommand::ClearSelection:
      handled = has_selection();
      selection_active = handled ? 0 : selection_active;
      break;
  }
  if (!handled) return false;
  reveal_caret = command == TextCommand::Cut || command == TextCommand::Paste ? 1 : 0;
  caret_epoch = now();
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
