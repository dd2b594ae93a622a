#include "vantrel_widgets/vantrelEditor/visible_line.h"

#include <algorithm>

#include "vantrel_widgets/vantrelTextInput/caret_stops.h"

namespace qim::vantrel_widgets::vantrel_editor {

void place_caret_and_selection(VisibleLine& line, const vantrel_glyph::TextLayout& layout, std::string_view text,
                               std::optional<std::uint64_t> caret,
                               std::optional<std::pair<std::uint64_t, std::uint64_t>> selection) {
  if (caret) {
    const auto g = vantrel_text_input::caret_geometry(layout, text, std::min<std::uint64_t>(*caret, text.size()), 1);
    if (g) line.caret = LineCaret{g->x, g->top, g->height};
  }
  if (selection && selection->first < selection->second) {
    for (const auto& box : vantrel_text_input::selection_boxes(layout, text, selection->first, selection->second)) {
      std::uint64_t row = 0;
      while (row + 1 < layout.lines.size() && layout.lines[row + 1].top <= box.top) ++row;
      line.segments.push_back(SelectionSegment{row, box.x, box.width, box.top, box.height});
    }
  }
}

}  // namespace qim::vantrel_widgets::vantrel_editor
