#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {

void VantrelEditor::invalidate_editor_caches() {
  if (read_progress && read_progress->completed_at) {
    read_progress->completed_at.reset();
    // Called through a copy so the callback may replace itself.
    std::function<void(bool)> told = *read_progress->callback.read();
    if (told) told(false);
  }
  html_layout.write()->reset();
  ++text_revision;
  plain_text_cache.write()->reset();
  soft_wrap_cache.write()->reset();
  soft_wrap_view_cache.write()->reset();
  line_runs.write()->reset();
  first_visible_block.reset();
  widest_line_px = std::nanf("");
  layout_deadline.reset();
  layout_pass = LayoutPass{};
  anchor_line = 0;
  anchor_row = 0;
  anchor_valid = 0;
}

void VantrelEditor::invalidate_after_edit(std::size_t first_line, std::size_t removed_breaks,
                                          std::size_t added_breaks) {
  std::optional<SoftWrapCache> kept;
  {
    auto cell = soft_wrap_cache.write();
    if (!document && *cell && (*cell)->revision == text_revision) kept = std::move(*cell);
  }
  std::optional<LineRuns> kept_runs;
  {
    auto cell = line_runs.write();
    if (!document && *cell && (*cell)->revision == text_revision) kept_runs = std::move(*cell);
  }
  const bool had_anchor = anchor_valid != 0;
  const std::uint64_t line = anchor_line, row = anchor_row;
  const LayoutPass pass = layout_pass;
  invalidate_editor_caches();
  if (kept_runs) {
    splice_line_runs(*kept_runs, first_line, removed_breaks, added_breaks, text_revision);
    *line_runs.write() = std::move(kept_runs);
  }
  if (!kept) return;
  apply_line_edit(*kept, first_line, removed_breaks, added_breaks, text_revision);
  *soft_wrap_cache.write() = std::move(kept);
  layout_pass = pass;
  if (had_anchor) {
    // Lines added or removed above the top line move it; an anchor inside the edit stays at the edit.
    std::uint64_t moved = line;
    if (line > first_line + removed_breaks) moved = line - removed_breaks + added_breaks;
    else if (line > first_line) moved = first_line;
    anchor_line = moved;
    anchor_row = moved == line ? row : 0;
    anchor_valid = 1;
  }
}

void VantrelEditor::set_highlighter(std::shared_ptr<const Highlighter> styler) {
  highlighter = std::move(styler);
  line_runs.write()->reset();
  soft_wrap_view_cache.write()->reset();
  auto cell = soft_wrap_cache.write();
  if (!*cell) return;
  // Heights stay as estimates until measured again; an unknown creation size makes the next
  // layout drop every block's shown text and measurements and start a measuring pass.
  (*cell)->created_font_px = std::nanf("");
}

}  // namespace qim::vantrel_widgets::vantrel_editor
