// Editing and navigation keys: deletion by whole characters, caret moves and
// extending moves, vertical moves per view (laid-out document, visual rows,
// or lines with a remembered column), select all, copy and paste. Cut and
// undo are not offered: the editor keeps no history.

#include <algorithm>

#include "vantrelGlyph/grapheme.h"
#include "vantrel_widgets/vantrelEditor/character_steps.h"
#include "vantrel_widgets/vantrelEditor/html_layout_view.h"
#include "vantrel_widgets/vantrelEditor/soft_wrap_cache.h"
#include "vantrel_widgets/vantrelEditor/soft_wrap_view.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"
#include "vantrel_widgets/vantrelTextInput/caret_stops.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

// The caret's line: [start, end) without its line feed.
std::pair<std::uint64_t, std::uint64_t> line_bounds(const VantrelEditor& e, std::size_t line) {
  const std::uint64_t len = e.rope.byte_len();
  const std::uint64_t start = std::min<std::uint64_t>(e.rope.line_to_byte(line), len);
  const std::uint64_t end = line < e.rope.line_break_count() ? e.rope.line_to_byte(line + 1) - 1 : len;
  return {start, end};
}

std::size_t caret_line(const VantrelEditor& e) {
  return e.rope.byte_to_line(std::min<std::uint64_t>(e.cursor, e.rope.byte_len()));
}

// Applies a vertical move's target; whether the caret or the selection changed.
bool land(VantrelEditor& e, std::uint64_t target, bool extend) {
  target = std::min<std::uint64_t>(target, e.rope.byte_len());
  if (!extend) {
    const bool changed = target != e.cursor || e.has_selection();
    e.cursor = target;
    e.selection_active = 0;
    return changed;
  }
  // A first extending move anchors at the caret's old place. From 5 to 9 the selection is 5 to 9;
  // going back to 5 clears it, as an anchor equal to the caret selects nothing.
  const std::uint64_t anchor = e.selection_active ? e.selection_anchor : e.cursor;
  const bool had = e.has_selection();
  const bool moved = target != e.cursor;
  e.selection_anchor = anchor;
  e.cursor = target;
  e.selection_active = anchor != target ? 1 : 0;
  return moved || had != e.has_selection();
}

std::optional<std::uint64_t> html_vertical_target(VantrelEditor& e, bool down) {
  // Works on the layout already made and doesn't start one, so before the first layout there is no
  // vertical move.
  std::shared_ptr<const HtmlLayoutSnapshot> snapshot = *e.html_layout.read();
  if (!snapshot) return std::nullopt;
  const CaretGeometry g = html_caret_geometry(e.engine(), *snapshot, e.cursor);
  if (!g.found) return std::nullopt;
  // The x of the first vertical move is kept for those that follow, so passing through a short
  // line doesn't pull the caret left for good.
  const float x = e.goal_x.value_or(g.x);
  e.goal_x = x;
  // One px beyond the caret's box is enough to hit the row next to it.
  const float y = down ? g.y + g.height + 1.0f : g.y - 1.0f;
  const auto hit = html_offset_at_point(e.engine(), *snapshot, x, y);
  if (!hit) return std::nullopt;
  return *hit;
}

std::optional<std::uint64_t> soft_wrap_vertical_target(VantrelEditor& e, bool down) {
  // Written as a negated test so that NaN sizes are turned away along with tiny ones.
  if (!(e.layout_width > 1.0f && e.viewport_height > 1.0f)) return std::nullopt;
  const float w = e.layout_width, font_px = e.font_size_px;
  const float row_px = std::max(e.line_height_px, font_px);
  ensure_soft_wrap_cache(e, w, font_px, row_px);
  auto cell = e.soft_wrap_cache.write();
  if (!*cell) return std::nullopt;
  SoftWrapCache& cache = **cell;
  const auto caret = soft_wrap_caret_geometry(e, cache, w, font_px, row_px);
  if (!caret) return std::nullopt;
  const float x = e.goal_x.value_or(caret->caret.x);
  const float step = std::max(caret->caret.height, row_px);
  const float middle = caret->top + caret->caret.height * 0.5f;
  // Aims from the caret's middle: with top 40 and height 20, Down aims at 70 and Up at 30. Above
  // the first row the aim is clamped to 0.
  const float target = std::max(down ? middle + step : middle - step, 0.0f);
  if (cache.blocks.empty()) return std::nullopt;
  // An aim below the last block falls into the last block.
  const std::size_t b = std::min(cache.block_at(target), cache.blocks.size() - 1);
  SoftWrapBlock& block = cache.blocks[b];
  // The block may hold just an estimated height, so it is measured before that height limits the
  // hit test below.
  block.height = measure_soft_wrap_block(e, block, w, font_px, row_px);
  const float top = cache.block_top(b);
  const auto [start, end] = block_byte_range(e, block.line);
  const BlockDisplay shown = block_display(e, block);
  const std::string& text = shown.text;
  vantrel_glyph::TextRequest request = soft_wrap_request(e, text, shown.runs, w, font_px, row_px);
  const vantrel_glyph::TextLayout layout = e.engine().text_layout(request);
  const auto hit = vantrel_text_input::hit_test_layout(layout, text, x, std::clamp(target - top, 0.0f, block.height));
  if (!hit) return std::nullopt;
  // The hit is an offset into the displayed text, so it is held within the block's own byte range
  // before it becomes a text position.
  const std::uint64_t at = std::min<std::uint64_t>(start + std::min<std::uint64_t>(hit->offset, end - start), e.rope.byte_len());
  // Landing where the caret already is counts as no move, and goal_x is left as it was.
  if (at == e.cursor) return std::nullopt;
  e.goal_x = x;
  return floor_character(e, at);
}

std::optional<std::uint64_t> no_wrap_vertical_target(VantrelEditor& e, bool down) {
  const std::size_t line = caret_line(e);
  const auto [start, end] = line_bounds(e, line);
  std::uint64_t column = 0;
  if (e.goal_column) {
    column = *e.goal_column;
  } else if (e.cursor > start) {
    // Columns count grapheme clusters, not bytes. The boundaries include both ends, so "abc" has
    // four and a caret after it is in column 3.
    column = vantrel_glyph::grapheme_boundaries(e.rope.slice(start, std::min<std::uint64_t>(e.cursor, end))).size() - 1;
  }
  // On the first or last line there is nowhere to go, and no goal column is stored.
  if (down ? line >= e.rope.line_break_count() : line == 0) return std::nullopt;
  e.goal_column = column;
  const auto [ts, te] = line_bounds(e, down ? line + 1 : line - 1);
  const std::vector<std::size_t> stops = vantrel_glyph::grapheme_boundaries(e.rope.slice(ts, te));
  // A column past the line's end lands on the end. Coming from column 7, a line of three clusters
  // gives 3, but goal_column stays 7 and a longer line below gets it back.
  return ts + stops[std::min<std::size_t>(column, stops.size() - 1)];
}

}  // namespace

// Returns whether the key did anything. A case that breaks runs the shared tail, which forgets the
// vertical goals and restarts the blink; a case that returns skips it.
bool VantrelEditor::key_action(KeyAction action) {
  bool consumed = false;
  auto remove_range = [&](std::uint64_t from, std::uint64_t to) {
    const std::size_t first_line = rope.byte_to_line(from);
    const std::size_t breaks = rope.byte_to_line(to) - first_line;
    rope.remove(char_index(from), char_index(to));
    invalidate_after_edit(first_line, breaks, 0);
    // The caret is moved before notify_change(), so whoever is told finds it within the shortened
    // text.
    cursor = from;
    selection_active = 0;
    notify_change();
  };
  auto shift_to = [&](std::uint64_t target) {
    if (target == cursor) return false;
    return land(*this, target, true);
  };
  const std::size_t line = caret_line(*this);
  switch (action) {
    case KeyAction::Backspace:
    case KeyAction::Delete: {
      if (read_only) return false;
      if (has_selection()) {
        consumed = delete_selection();
        break;
      }
      const bool back = action == KeyAction::Backspace;
      const std::uint64_t other = back ? previous_character(*this, cursor) : next_character(*this, cursor);
      // Backspace at the start and Delete at the end find no other position, and the key is left
      // unhandled.
      if (other == cursor) return false;
      remove_range(std::min(other, cursor), std::max(other, cursor));
      consumed = true;
      break;
    }
    case KeyAction::Enter:
      if (read_only) {
        std::string whole = text_copy();
        if (on_submit) {
          // Called through a copy, so the callback may replace on_submit while it runs. In a
          // read-only editor Enter counts as handled even with no callback set.
          auto callback = on_submit;
          callback(std::move(whole));
        }
        consumed = true;
      } else {
        consumed = insert_text("\n");
      }
      break;
    case KeyAction::Escape:
      if (!has_selection()) return false;
      selection_active = 0;
      consumed = true;
      break;
    case KeyAction::Left:
    case KeyAction::Right: {
      const bool right = action == KeyAction::Right;
      if (has_selection()) {
        // An arrow only collapses the selection to its edge and doesn't step further: with 3 to 8
        // selected, Left gives 3 and Right gives 8.
        cursor = right ? std::max(selection_anchor, cursor) : std::min(selection_anchor, cursor);
        selection_active = 0;
        consumed = true;
        break;
      }
      const std::uint64_t to = right ? next_character(*this, cursor) : previous_character(*this, cursor);
      if (to == cursor) return false;
      cursor = to;
      selection_active = 0;
      consumed = true;
      break;
    }
    case KeyAction::Home:
    case KeyAction::End: {
      // These are the edges of the text line, so with soft wrap Home goes to the start of the
      // whole line and not of the visual row.
      const auto [start, end] = line_bounds(*this, line);
      const std::uint64_t to = action == KeyAction::Home ? start : end;
      if (to == cursor) return false;
      cursor = to;
      selection_active = 0;
      consumed = true;
      break;
    }
    case KeyAction::ShiftLeft: consumed = shift_to(previous_character(*this, cursor)); break;
    case KeyAction::ShiftRight: consumed = shift_to(next_character(*this, cursor)); break;
    case KeyAction::ShiftHome: consumed = shift_to(line_bounds(*this, line).first); break;
    case KeyAction::ShiftEnd: consumed = shift_to(line_bounds(*this, line).second); break;
    case KeyAction::Up:
    case KeyAction::Down:
    case KeyAction::ShiftUp:
    case KeyAction::ShiftDown: {
      const bool down = action == KeyAction::Down || action == KeyAction::ShiftDown;
      const bool extend = action == KeyAction::ShiftUp || action == KeyAction::ShiftDown;
      // A document takes precedence over soft_wrap.
      const auto target = document ? html_vertical_target(*this, down)
                                   : soft_wrap ? soft_wrap_vertical_target(*this, down)
                                               : no_wrap_vertical_target(*this, down);
      if (!target || !land(*this, *target, extend)) return false;
      reveal_caret = 1;
      caret_epoch = now();
      // Returns before the shared tail, which would reset goal_x and goal_column and lose the
      // column between two vertical moves.
      return true;
    }
    case KeyAction::SelectAll: consumed = select_all(); break;
    case KeyAction::Copy: consumed = copy_selection(); break;
    case KeyAction::Paste: consumed = paste(); break;
    case KeyAction::Space:  // becomes text
    case KeyAction::Cut:    // cut, undo and redo are not offered
    case KeyAction::Undo:
    case KeyAction::Redo:
    case KeyAction::PageUp:  // a page of lines is not offered
    case KeyAction::PageDown: return false;
  }
  if (!consumed) return false;
  // Any other handled key ends a run of vertical moves, so the next one starts from the caret's
  // new place.
  goal_column.reset();
  goal_x.reset();
  // Escape, select all and copy leave the view where the user scrolled it; the rest bring the
  // caret into sight.
  reveal_caret = action == KeyAction::Escape || action == KeyAction::SelectAll || action == KeyAction::Copy ? 0 : 1;
  caret_epoch = now();
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
