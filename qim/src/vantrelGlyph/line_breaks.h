#pragma once
// Line-break opportunities and mandatory breaks by the Unicode line-breaking
// rules, as ICU's line break iterator finds them with the rules the program
// carries (carried_line_rules.h). Both layout paths take their breaks from
// here and only choose among them.

#include <cstdint>
#include <string_view>
#include <vector>

namespace qim::vantrel_glyph {

enum class BreakKind : std::uint8_t { None, Allowed, Mandatory };

/// The break before each byte offset 0..text.size() (size + 1 entries).
/// Offsets inside a character are None.
std::vector<BreakKind> line_break_kinds(std::string_view text);
/// The same into `kinds`, reusing its storage.
void line_break_kinds(std::string_view text, std::vector<BreakKind>& kinds);

/// Only the mandatory breaks (the same as line_break_kinds marks), every other
/// offset None: all a layout that never wraps needs, found by a scan for the
/// break characters instead of the line break iterator.
void mandatory_break_kinds(std::string_view text, std::vector<BreakKind>& kinds);

/// A paragraph: the text between mandatory breaks. `content_end` excludes
/// the break characters (CR, LF, CR LF, VT, FF, NEL, U+2028, U+2029), which
/// end at `next`.
struct ParagraphRange {
  std::size_t start = 0;
  std::size_t content_end = 0;
  std::size_t next = 0;
};

/// Paragraphs of `text` from its break kinds; always at least one. A text
/// ending in a mandatory break ends with an empty paragraph.
std::vector<ParagraphRange> split_paragraphs(std::string_view text, const std::vector<BreakKind>& kinds);
/// The same into `out`, reusing its storage.
void split_paragraphs(std::string_view text, const std::vector<BreakKind>& kinds, std::vector<ParagraphRange>& out);

/// Whether the character at `offset` hangs at the end of a line instead of
/// forcing a break (a plain space).
bool hangs_at_line_end(std::string_view text, std::size_t offset);

}  // namespace qim::vantrel_glyph
