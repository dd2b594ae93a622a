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

std::vector<RowSpan> row_spans(const vantrel_glyph::TextLayout& layout) {
  std::vector<RowSpan> rows;
  rows.reserve(layout.lines.size());
  for (const vantrel_glyph::TextLine& line : layout.lines)
    rows.push_back(RowSpan{line.text_start, line.text_end, line.top, line.height});
  return rows;
}

RowWindow row_window(const std::vector<RowSpan>& rows, std::string_view text, float from, float to) {
  if (rows.empty()) return RowWindow{text, 0, 0};
  std::size_t first = 0;
  while (first + 1 < rows.size() && rows[first].top + rows[first].height <= from) ++first;
  std::size_t last = first;
  while (last + 1 < rows.size() && rows[last + 1].top < to) ++last;
  // The outer rows run to the ends of the text, so a window over every row shows all of it.
  const std::size_t start = first == 0 ? 0 : std::min<std::size_t>(rows[first].start, text.size());
  const std::size_t end = last + 1 == rows.size() ? text.size() : std::min<std::size_t>(rows[last].end, text.size());
  return RowWindow{text.substr(start, std::max(end, start) - start), rows[first].top,
                   rows[last].top + rows[last].height - rows[first].top};
}

}  // namespace qim::vantrel_widgets::vantrel_editor
