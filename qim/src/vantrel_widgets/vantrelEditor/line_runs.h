#pragma once
// The highlighter's styling of plain text, line by line. Runs are byte ranges
// of a line's shown text (control characters as spaces, without its line
// break), so a line's runs stay valid while other lines are edited: an edit
// drops only the runs of the lines it touched and moves the later ones.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "vantrelGlyph/text_layout_types.h"
#include "vantrel_controller/display_list/display_list.h"

namespace qim::vantrel_widgets::vantrel_editor {

class VantrelEditor;

/// Runs of unwrapped lines, each asked of the highlighter once per text revision and kept across edits elsewhere.
struct LineRuns {
  std::uint64_t revision = 0;
  std::vector<std::optional<std::vector<vantrel_glyph::TextSpan>>> lines;  // one per line, empty until asked
};

/// The runs of line `line` of an unwrapped view; empty without a highlighter.
std::vector<vantrel_glyph::TextSpan> line_runs(VantrelEditor& editor, std::size_t line);

/// After an edit of lines [first, first + removed] that left `added` + 1 lines there: those lines lose
/// their runs, later lines move with their runs, and the record belongs to `revision`.
void splice_line_runs(LineRuns& runs, std::size_t first, std::size_t removed, std::size_t added,
                      std::uint64_t revision);

/// The parts of `runs` inside [from, from + length), moved to start at 0.
std::vector<vantrel_glyph::TextSpan> runs_within(std::span<const vantrel_glyph::TextSpan> runs, std::size_t from,
                                                 std::size_t length);

/// `runs` as the spans of a display-list text run (weight, italic, underline, face and colour).
std::vector<vantrel_widgets::TextSpan> display_spans(std::span<const vantrel_glyph::TextSpan> runs);

}  // namespace qim::vantrel_widgets::vantrel_editor
