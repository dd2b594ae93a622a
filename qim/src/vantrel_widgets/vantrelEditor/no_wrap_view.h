#pragma once
// The lines of unwrapped plain text visible now. Each line is one row; only
// the caret and selection lines are laid out, the others get an estimated
// width. Read-only monospace text gets its caret and selection by arithmetic
// on the digit advance, so very long lines are never shaped.

#include <cstddef>
#include <optional>
#include <vector>

#include "vantrel_widgets/vantrelEditor/visible_line.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_editor {

class VantrelEditor;

struct NoWrapView {
  std::vector<VisibleLine> lines;
  float font_px = 0, width = 0, line_px = 0, scroll_x = 0, scroll_y = 0;
};

/// Lines of 4,096 bytes or more, and plain ones without tabs or non-ASCII, take the monospace fast path.
std::optional<std::size_t> fast_line_char_count(const VantrelEditor& editor, std::size_t line);
/// A tenth of the width of "0000000000"; none when that is not a positive finite number.
std::optional<float> digit_advance(VantrelEditor& editor, float font_px, float line_px);
NoWrapView layout_no_wrap_view(VantrelEditor& editor, const Rect& text, const LayoutContext& viewport,
                               bool with_selection);

}  // namespace qim::vantrel_widgets::vantrel_editor
