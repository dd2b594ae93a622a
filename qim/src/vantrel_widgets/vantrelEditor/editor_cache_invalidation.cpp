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
  first_visible_block.reset();
  widest_line_px = std::nanf("");
  layout_deadline.reset();
  layout_pass = LayoutPass{};
  anchor_line = 0;
  anchor_row = 0;
  anchor_valid = 0;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
