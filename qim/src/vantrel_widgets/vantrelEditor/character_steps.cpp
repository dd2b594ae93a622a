/*
 * Finds caret positions and word edges by cutting one line out of the rope and running the
 * grapheme and UTF-8 helpers on that copy. Offsets are bytes: an absolute position is turned into
 * one local to the line, and the line's start is added back to the result. The line keeps its line
 * feed, so a step can cross into the next line.
 */
#include "vantrel_widgets/vantrelEditor/character_steps.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <string>

#include "base/utf8.h"
#include "vantrelGlyph/grapheme.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

// Line `line` with its line feed: [start, end).
std::pair<std::uint64_t, std::uint64_t> line_with_break(const VantrelEditor& editor, std::size_t line) {
  const std::size_t len = editor.rope.byte_len();
  const std::size_t start = std::min(editor.rope.line_to_byte(line), len);
  const std::size_t end = line < editor.rope.line_break_count() ? editor.rope.line_to_byte(line + 1) : len;
  return {start, end};
}

}  // namespace

std::uint64_t next_character(const VantrelEditor& editor, std::uint64_t pos) {
  const std::uint64_t len = editor.rope.byte_len();
  if (pos >= len) return len;
  const auto [start, end] = line_with_break(editor, editor.rope.byte_to_line(pos));
  const std::string line = editor.rope.slice(start, end);
  return start + vantrel_glyph::next_grapheme_boundary(line, pos - start);
}

std::uint64_t previous_character(const VantrelEditor& editor, std::uint64_t pos) {
  pos = std::min<std::uint64_t>(pos, editor.rope.byte_len());
  if (pos == 0) return 0;
  const auto [start, end] = line_with_break(editor, editor.rope.byte_to_line(pos - 1));
  const std::string line = editor.rope.slice(start, end);
  return start + vantrel_glyph::previous_grapheme_boundary(line, pos - start);
}

std::uint64_t floor_character(const VantrelEditor& editor, std::uint64_t pos) {
  pos = std::min<std::uint64_t>(pos, editor.rope.byte_len());
  const auto [start, end] = line_with_break(editor, editor.rope.byte_to_line(pos));
  // A line start is a boundary already. This also covers the empty last line after a final line
  // feed.
  if (pos <= start) return pos;
  const std::string line = editor.rope.slice(start, end);
  const std::uint64_t local = pos - start;
  if (vantrel_glyph::is_grapheme_boundary(line, local)) return pos;
  return start + vantrel_glyph::previous_grapheme_boundary(line, local);
}

bool is_word_character(char32_t c) { return c == U'_' || u_isalnum(static_cast<UChar32>(c)); }

// For "a foo_1 b" and position 4 the result is (2, 7).
std::optional<std::pair<std::uint64_t, std::uint64_t>> word_range_at(const VantrelEditor& editor, std::uint64_t pos) {
  const std::uint64_t len = editor.rope.byte_len();
  if (pos >= len) return std::nullopt;
  // Words never cross a line feed, so the line holds the whole run.
  const auto [start, end] = line_with_break(editor, editor.rope.byte_to_line(pos));
  const std::string line = editor.rope.slice(start, end);
  auto word_at = [&](std::size_t at) {
    // Decoding moves its position argument, so it works on a copy.
    std::size_t p = at;
    const auto c = utf8::decode(line, p);
    return c && is_word_character(*c);
  };
  // `pos` may point into a multi-byte character, so decoding starts from that character's first
  // byte.
  std::size_t g = utf8::floor_char_boundary(line, pos - start);
  if (!word_at(g)) return std::nullopt;
  std::size_t lo = g;
  while (lo > 0) {
    const std::size_t before = utf8::floor_char_boundary(line, lo - 1);
    if (!word_at(before)) break;
    lo = before;
  }
  std::size_t hi = g;
  while (hi < line.size() && word_at(hi)) {
    std::size_t p = hi;
    utf8::decode(line, p);
    // Moves on by at least one byte, so the loop ends even if decoding leaves p in place.
    hi = std::max(p, hi + 1);
  }
  // A combining mark after a word character belongs to its cluster.
  if (hi < line.size() && !vantrel_glyph::is_grapheme_boundary(line, hi)) hi = vantrel_glyph::next_grapheme_boundary(line, hi);
  return std::pair{start + lo, start + hi};
}

}  // namespace qim::vantrel_widgets::vantrel_editor
