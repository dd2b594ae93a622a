/*
 * Turns a widget's state flags into a list of menu commands and its highlight rectangles into one
 * box, with plain functions that keep no state.
 */
#include "vantrel_widgets/vantrelTextInput/selection_report.h"

namespace qim::vantrel_widgets::vantrel_text_input {

std::vector<TextCommand> offered_commands(bool has_selection, bool copyable, bool editable, bool has_text) {
  std::vector<TextCommand> out;
  auto offer = [&](TextCommand c) { out.push_back(c); };
  if (has_selection && copyable) offer(TextCommand::Copy);
  if (has_selection && copyable && editable) offer(TextCommand::Cut);
  if (editable) offer(TextCommand::Paste);
  if (has_text) offer(TextCommand::SelectAll);
  if (has_selection) offer(TextCommand::ClearSelection);
  return out;
}

std::optional<Rect> selection_bounds(const std::vector<Rect>& rects, const std::optional<Rect>& caret) {
  if (rects.empty()) return caret;
  // Starting from a real rectangle, not a default-made one, keeps a stray origin out of the union.
  Rect b = rects.front();
  for (const Rect& r : rects) b = rect_union(b, r);
  return b;
}

}  // namespace qim::vantrel_widgets::vantrel_text_input
