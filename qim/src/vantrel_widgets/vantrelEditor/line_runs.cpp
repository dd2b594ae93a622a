#include "vantrel_widgets/vantrelEditor/line_runs.h"

#include <algorithm>

#include "vantrel_theme/theme.h"
#include "vantrel_controller/display_list/span_flags.h"
#include "vantrel_widgets/vantrelEditor/soft_wrap_cache.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {

std::vector<vantrel_glyph::TextSpan> VantrelEditor::styled_spans(std::string_view text) const {
  return block_runs(*this, text);
}

std::vector<vantrel_glyph::TextSpan> line_runs(VantrelEditor& editor, std::size_t line) {
  if (!editor.highlighter || !*editor.highlighter) return {};
  const std::size_t lines = editor.rope.line_break_count() + 1;
  if (line >= lines) return {};
  {
    auto cell = editor.line_runs.write();
    if (!*cell || (*cell)->revision != editor.text_revision || (*cell)->lines.size() != lines) {
      *cell = LineRuns{editor.text_revision, {}};
      (*cell)->lines.resize(lines);
    }
    if (const auto& kept = (*cell)->lines[line]) return *kept;
  }
  // The highlighter is the caller's code: this cell is free while it runs.
  const auto [start, end] = block_byte_range(editor, line);
  std::vector<vantrel_glyph::TextSpan> runs = block_runs(editor, clean_block_text(editor.rope.slice(start, end)));
  auto cell = editor.line_runs.write();
  if (*cell && line < (*cell)->lines.size()) (*cell)->lines[line] = runs;
  return runs;
}

void splice_line_runs(LineRuns& runs, std::size_t first, std::size_t removed, std::size_t added,
                      std::uint64_t revision) {
  first = std::min(first, runs.lines.size());
  const std::size_t gone = std::min(removed + 1, runs.lines.size() - first);
  const auto at = runs.lines.erase(runs.lines.begin() + static_cast<std::ptrdiff_t>(first),
                                   runs.lines.begin() + static_cast<std::ptrdiff_t>(first + gone));
  runs.lines.insert(at, added + 1, std::nullopt);
  runs.revision = revision;
}

std::vector<vantrel_glyph::TextSpan> runs_within(std::span<const vantrel_glyph::TextSpan> runs, std::size_t from,
                                                 std::size_t length) {
  std::vector<vantrel_glyph::TextSpan> out;
  const std::uint64_t to = static_cast<std::uint64_t>(from) + length;
  for (vantrel_glyph::TextSpan span : runs) {
    const std::uint64_t start = std::max<std::uint64_t>(span.start, from);
    const std::uint64_t end = std::min<std::uint64_t>(span.end, to);
    if (start >= end) continue;
    span.start = start - from;
    span.end = end - from;
    out.push_back(span);
  }
  return out;
}

std::vector<vantrel_widgets::TextSpan> display_spans(std::span<const vantrel_glyph::TextSpan> runs) {
  std::vector<vantrel_widgets::TextSpan> out;
  out.reserve(runs.size());
  for (const vantrel_glyph::TextSpan& run : runs) {
    vantrel_widgets::TextSpan span;
    span.start = static_cast<std::uint32_t>(run.start);
    span.end = static_cast<std::uint32_t>(run.end);
    switch (run.weight) {
      case vantrel_glyph::FontWeight::Medium: span.weight = 500; break;
      case vantrel_glyph::FontWeight::Semibold: span.weight = 600; break;
      case vantrel_glyph::FontWeight::Bold: span.weight = 700; break;
      default: span.weight = 400; break;
    }
    span.style_flags = static_cast<std::uint8_t>((run.style == vantrel_glyph::FontStyle::Italic ? kSpanItalic : 0) |
                                                 (run.decorated ? kSpanUnderline : 0) |
                                                 (run.family == vantrel_glyph::FontFamily::Monospace ? kSpanMonospace : 0));
    if (run.color) {
      span.has_colour = true;
      span.colour = vantrel_theme::pack_rgba((*run.color)[0], (*run.color)[1], (*run.color)[2], (*run.color)[3]);
    }
    out.push_back(span);
  }
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
