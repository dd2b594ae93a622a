#pragma once
// One line (or wrapped block) of plain text that a view shows now, with the
// caret and selection geometry its layout reported, in the line's own px.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "vantrelGlyph/text_layout_types.h"
#include "vantrel_controller/display_list/rect.h"

namespace qim::vantrel_widgets::vantrel_editor {

struct LineCaret {
  float x = 0, top = 0, height = 0;
};

struct SelectionSegment {
  std::uint64_t row = 0;
  float x = 0, width = 0, top = 0, height = 0;
};

struct RowSpan {
  std::uint64_t start = 0, end = 0;
  float top = 0, height = 0;
};

struct VisibleLine {
  std::optional<LineCaret> caret;
  std::vector<SelectionSegment> segments;
  std::uint64_t line = 0;
  std::uint64_t start = 0, end = 0;
  Rect rect;       // window units; x and width those of the text rectangle
  float y = 0;     // top in content px
  float height = 0;
  /// Soft-wrapped blocks: each row's bytes of the block's shown text and its place in px from the block's top.
  std::vector<RowSpan> rows;
  /// The highlighter's runs of the line's shown text (from `start`, without its line break).
  std::vector<vantrel_glyph::TextSpan> runs;
};

/// The rows of a laid-out block.
std::vector<RowSpan> row_spans(const vantrel_glyph::TextLayout& layout);

/// The rows that reach into [from, to) px from the block's top, as the text they show and their top and height.
struct RowWindow {
  std::string_view text;
  float top = 0, height = 0;
};
RowWindow row_window(const std::vector<RowSpan>& rows, std::string_view text, float from, float to);

/// Caret and selection of one laid-out line: `caret` and the selection are byte offsets into `text`.
void place_caret_and_selection(VisibleLine& line, const vantrel_glyph::TextLayout& layout, std::string_view text,
                               std::optional<std::uint64_t> caret,
                               std::optional<std::pair<std::uint64_t, std::uint64_t>> selection);

}  // namespace qim::vantrel_widgets::vantrel_editor
