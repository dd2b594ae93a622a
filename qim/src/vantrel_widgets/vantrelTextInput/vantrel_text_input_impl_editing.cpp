// Insertion, deletion, key actions and the clipboard commands. There is no
// undo: Ctrl+Z and Ctrl+Y are left to the framework.

#include <algorithm>

#include "vantrel_widgets/vantrelTextInput/text_boundaries.h"
#include "vantrel_widgets/vantrelTextInput/text_clipboard.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

// The actions for which key_action keeps preferred_x; after any other handled key the remembered
// column is dropped.
bool is_vertical(KeyAction a) {
  return a == KeyAction::Up || a == KeyAction::Down || a == KeyAction::ShiftUp || a == KeyAction::ShiftDown;
}

// The search starts at pos - 1, so a caret just before a newline still belongs to the line that
// newline ends. In "ab\ncd", pos 2 gives 0 and pos 3 gives 3. Without the test for 0, pos - 1
// would wrap round and search the whole text.
std::uint64_t line_start(std::string_view text, std::uint64_t pos) {
  if (pos == 0) return 0;
  const auto nl = text.rfind('\n', pos - 1);
  return nl == std::string_view::npos ? 0 : nl + 1;
}

// Returns the offset of the newline itself, not the one after it, so a caret already before a
// newline stays put: in "ab\ncd" both 0 and 2 give 2.
std::uint64_t line_end(std::string_view text, std::uint64_t pos) {
  const auto nl = text.find('\n', pos);
  return nl == std::string_view::npos ? text.size() : nl;
}

}  // namespace

// Replaces the selection, or inserts at the caret when there is none. The result says that the
// input accepted the text, not that the text changed: typing "a" over a selected "a" returns true
// but does not call on_change.
bool VantrelTextInput::insert_text(std::string_view t) {
  if (read_only) return false;
  pre_edit_base.reset();
  end_composition();
  // Read only after the composition has ended, so the range fits the text and caret as they then
  // stand.
  const auto [start, end] = selection_range();
  std::string next = text;
  next.replace(start, end - start, t);
  const bool differs = next != text;
  text = std::move(next);
  // The inserted bytes can join what follows into one cluster, such as an "e" put before a
  // combining accent. Rounding up sets the caret after the whole cluster instead of inside it.
  caret = ceil_grapheme_boundary(text, start + t.size());
  caret_affinity = 0;
  clear_selection();
  preferred_x.reset();
  if (differs) changed();
  return true;
}

// Does not look at read_only or end a composition; delete_cluster and cut_selection do both before
// they call it.
bool VantrelTextInput::delete_selection() {
  if (!has_selection()) return false;
  const auto [start, end] = selection_range();
  text.erase(start, end - start);
  caret = start;
  clear_selection();
  preferred_x.reset();
  changed();
  return true;
}

// Backspace and Delete: a selection goes whole, else one grapheme cluster
// before or after the caret.
bool VantrelTextInput::delete_cluster(bool forward) {
  if (read_only) return false;
  pre_edit_base.reset();
  end_composition();
  if (delete_selection()) return true;
  const std::uint64_t from = forward ? caret : previous_grapheme_boundary(text, caret);
  const std::uint64_t to = forward ? next_grapheme_boundary(text, caret) : caret;
  // Nothing lies on that side of the caret, so the key is reported as not handled and on_change
  // stays silent.
  if (from == to) return false;
  text.erase(from, to - from);
  // Removing a cluster can bring its neighbours together into a new one. With "x" deleted from
  // between an "e" and a combining accent, from is 1, now inside a cluster, and the caret moves on
  // to that cluster's end.
  caret = ceil_grapheme_boundary(text, from);
  clear_selection();
  changed();
  return true;
}

// Works on lines divided by newlines, not on wrapped rows, so Home in a wrapped paragraph goes to
// the start of the paragraph.
bool VantrelTextInput::line_edge(bool end, bool extend) {
  const std::uint64_t target = end ? line_end(text, caret) : line_start(text, caret);
  if (target == caret) return false;
  move_caret_to(target, caret_affinity, extend);
  return true;
}

bool VantrelTextInput::select_all() {
  if (text.empty()) return false;
  // Only a forward selection of everything counts as already done. One made backwards, with the
  // anchor at the end and the caret at 0, is turned round and reported as a change.
  if (has_selection() && *selection_anchor == 0 && caret == text.size()) return false;
  selection_anchor = 0;
  caret = text.size();
  caret_affinity = 0;
  anchor_affinity = 1;
  return true;
}

bool VantrelTextInput::copy_selection() const {
  // An obscured input never hands its text to anything outside itself.
  if (obscured || !has_selection()) return false;
  const auto [start, end] = selection_range();
  // The clipboard's own result is passed on, because cut_selection deletes only after a copy that
  // succeeded.
  return clipboard_set_text(std::string_view(text).substr(start, end - start));
}

bool VantrelTextInput::cut_selection() {
  // The copy comes first and decides: if it fails, or the input is obscured, the selected text
  // stays where it is.
  if (read_only || !copy_selection()) return false;
  pre_edit_base.reset();
  end_composition();
  delete_selection();
  return true;
}

bool VantrelTextInput::paste() {
  if (read_only) return false;
  const auto clip = clipboard_get_text();
  if (!clip) return false;
  const std::string clean = sanitize_input_text(*clip, line_mode(), filter());
  // Stops here when the filter leaves nothing, since insert_text with an empty string would delete
  // the selection.
  if (clean.empty()) return false;
  return insert_text(clean);
}

// All keyboard moves that can extend a selection go through here. It leaves preferred_x alone, so
// a vertical move can keep its column; other callers have to reset it themselves.
void VantrelTextInput::move_caret_to(std::uint64_t target, std::uint8_t affinity, bool extend) {
  if (extend) {
    // The anchor is planted only when a selection begins. Extending from 3 to 4 and then to 5
    // keeps the anchor at 3, and its affinity is the one the caret had there.
    if (!has_selection()) {
      selection_anchor = caret;
      anchor_affinity = caret_affinity;
    }
  } else {
    clear_selection();
  }
  caret = floor_grapheme_boundary(text, target);
  caret_affinity = affinity;
}

// Moves by caret stop in screen order, so Right goes rightwards in
// right-to-left text too.
bool VantrelTextInput::move_horizontally(bool right, bool extend) {
  const auto layout = recorded_layout();
  const std::string shown = display_text();
  const auto at = caret_geometry(*layout, shown, to_display_offset(caret), caret_affinity);
  if (!at) return false;
  auto sorted_stops = [&](std::size_t line) {
    auto stops = caret_stops(*layout, line, shown);
    // Stops come sorted by screen position, not by offset, and those at the same x keep the order
    // caret_stops gave them.
    std::stable_sort(stops.begin(), stops.end(), [](const CaretStop& a, const CaretStop& b) { return a.x < b.x; });
    return stops;
  };
  const auto stops = sorted_stops(at->line);
  std::optional<CaretStop> stop;
  if (right) {
    for (const auto& s : stops) {
      // The tolerance passes over stops at the caret's own x, which would otherwise take a key
      // press without any visible movement.
      if (s.x > at->x + 0.01f) {
        stop = s;
        break;
      }
    }
    // Past the right end the move continues at the leftmost stop of the next line. This needs each
    // line to have at least one stop.
    if (!stop && at->line + 1 < layout->lines.size()) stop = sorted_stops(at->line + 1).front();
  } else {
    for (const auto& s : stops) {
      // No break here: the stops ascend, so the last match is the nearest one on the left.
      if (s.x < at->x - 0.01f) stop = s;
    }
    if (!stop && at->line > 0) stop = sorted_stops(at->line - 1).back();
  }
  if (!stop) return false;
  const std::uint64_t old_caret = caret;
  const std::uint8_t old_affinity = caret_affinity;
  move_caret_to(to_text_offset(stop->offset), stop->side, extend);
  // Mapping back to the text can land on the old offset. A change of affinity alone still counts,
  // because one offset can be shown at two places.
  return caret != old_caret || caret_affinity != old_affinity;
}

bool VantrelTextInput::move_vertically(bool down, bool extend) {
  // measure_geometry never records a size below 1, so a size of 1 or less means there is no usable
  // box yet.
  if (!multi_line || layout_width <= 1.0f || layout_height <= 1.0f) return false;
  const auto layout = recorded_layout();
  const std::string shown = display_text();
  const auto at = caret_geometry(*layout, shown, to_display_offset(caret), caret_affinity);
  if (!at) return false;
  const float line = std::max(layout_line_px, 1.0f);
  const float x = preferred_x.value_or(at->x);
  // Aims one line above or below the middle of the caret. With lines of 20 and the caret at top
  // 40, Down tests y 70 and Up y 30. From the first line Up gives -10, clamped to 0, and hits that
  // same line.
  const float y = std::clamp(at->top + at->height * 0.5f + (down ? line : -line), 0.0f,
                             std::max(layout->height, line));
  const auto hit = hit_test_layout(*layout, shown, x, y);
  if (!hit) return false;
  const std::uint64_t target = floor_grapheme_boundary(text, to_text_offset(hit->offset));
  if (target == caret && hit->side == caret_affinity) return false;
  preferred_x = x;
  move_caret_to(target, hit->side, extend);
  return true;
}

// Needs a selection, since it reads the anchor unchecked. The end is chosen by its place on
// screen; byte order serves only when either end has no geometry. In right-to-left text with the
// anchor at x 80 and the caret at x 40, Right collapses to the anchor.
bool VantrelTextInput::collapse_selection(bool to_right) {
  const std::uint64_t anchor = *selection_anchor;
  const auto layout = recorded_layout();
  const std::string shown = display_text();
  const auto a = caret_geometry(*layout, shown, to_display_offset(anchor), anchor_affinity);
  const auto c = caret_geometry(*layout, shown, to_display_offset(caret), caret_affinity);
  bool anchor_is_left = anchor < caret;
  if (a && c) {
    // At equal x the later line is the right end; on the same line the caret is.
    anchor_is_left = a->x != c->x ? a->x < c->x : a->line <= c->line;
  }
  const bool take_anchor = to_right ? !anchor_is_left : anchor_is_left;
  if (take_anchor) {
    caret = anchor;
    caret_affinity = anchor_affinity;
  }
  clear_selection();
  return true;
}

// A false result tells the caller that the input had no use for the key. Only handled keys bring
// the caret into view and restart its blink.
bool VantrelTextInput::key_action(KeyAction action) {
  bool handled = false;
  switch (action) {
    case KeyAction::Backspace: handled = delete_cluster(false); break;
    case KeyAction::Delete: handled = delete_cluster(true); break;
    case KeyAction::Enter:
      if (multi_line) {
        handled = insert_text("\n");
      } else {
        if (on_submit) on_submit(text);
        handled = true;
      }
      break;
    case KeyAction::Escape:
      // Read before clearing, so Escape without a selection is left to the caller.
      handled = has_selection();
      clear_selection();
      break;
    case KeyAction::Left:
    case KeyAction::Right: {
      const bool right = action == KeyAction::Right;
      handled = has_selection() ? collapse_selection(right) : move_horizontally(right, false);
      break;
    }
    case KeyAction::ShiftLeft: handled = move_horizontally(false, true); break;
    case KeyAction::ShiftRight: handled = move_horizontally(true, true); break;
    case KeyAction::Up: handled = move_vertically(false, false); break;
    case KeyAction::Down: handled = move_vertically(true, false); break;
    case KeyAction::ShiftUp: handled = move_vertically(false, true); break;
    case KeyAction::ShiftDown: handled = move_vertically(true, true); break;
    case KeyAction::Home: handled = line_edge(false, false); break;
    case KeyAction::End: handled = line_edge(true, false); break;
    case KeyAction::ShiftHome: handled = line_edge(false, true); break;
    case KeyAction::ShiftEnd: handled = line_edge(true, true); break;
    case KeyAction::SelectAll: handled = select_all(); break;
    case KeyAction::Copy: handled = copy_selection(); break;
    case KeyAction::Cut: handled = cut_selection(); break;
    case KeyAction::Paste: handled = paste(); break;
    case KeyAction::Space:
    case KeyAction::Undo:
    case KeyAction::Redo:
    case KeyAction::PageUp:
    case KeyAction::PageDown: break;
  }
  if (handled) {
    touch();
    if (!is_vertical(action)) preferred_x.reset();
  }
  return handled;
}

// Runs the same methods as the matching keys, so both paths share the rules for read-only and
// obscured inputs.
bool VantrelTextInput::text_command(TextCommand command) {
  bool done = false;
  switch (command) {
    case TextCommand::Copy: done = copy_selection(); break;
    case TextCommand::Cut: done = cut_selection(); break;
    case TextCommand::Paste: done = paste(); break;
    case TextCommand::SelectAll: done = select_all(); break;
    case TextCommand::ClearSelection:
      done = has_selection();
      clear_selection();
      break;
  }
  if (done) touch();
  return done;
}

}  // namespace qim::vantrel_widgets::vantrel_text_input
