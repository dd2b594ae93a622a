#include "vantrelGlyph/grapheme.h"

#include "vantrelGlyph/icu_breaks.h"

namespace qim::vantrel_glyph {

std::size_t next_grapheme_boundary(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return text.size();
  IcuBreakPass pass(IcuBreakKind::Character, text);
  const int32_t b = pass.iterator().following(int32_t(offset));
  return b == icu::BreakIterator::DONE ? text.size() : std::size_t(b);
}

std::size_t previous_grapheme_boundary(std::string_view text, std::size_t offset) {
  if (offset == 0 || text.empty()) return 0;
  if (offset > text.size()) offset = text.size();
  IcuBreakPass pass(IcuBreakKind::Character, text);
  const int32_t b = pass.iterator().preceding(int32_t(offset));
  return b == icu::BreakIterator::DONE ? 0 : std::size_t(b);
}

bool is_grapheme_boundary(std::string_view text, std::size_t offset) {
  if (offset == 0 || offset == text.size()) return true;
  if (offset > text.size()) return false;
  IcuBreakPass pass(IcuBreakKind::Character, text);
  return pass.iterator().isBoundary(int32_t(offset));
}

std::vector<std::size_t> grapheme_boundaries(std::string_view text) {
  std::vector<std::size_t> out;
  grapheme_boundaries(text, out);
  return out;
}

void grapheme_boundaries(std::string_view text, std::vector<std::size_t>& out) {
  out.assign(1, 0);
  if (text.empty()) return;
  IcuBreakPass pass(IcuBreakKind::Character, text);
  icu::BreakIterator& it = pass.iterator();
  auto ascii = [&](std::size_t at) { return static_cast<unsigned char>(text[at]) < 0x80; };
  std::size_t at = 0;
  std::size_t base = 0;  // where the iterator's text starts
  while (at < text.size()) {
    // An ASCII character followed by another one always ends its cluster,
    // except CR before LF; ICU decides everywhere else (marks, joiners,
    // flags, prepended signs), so the rules stay ICU's.
    if (ascii(at) && text[at] != '\r' && (at + 1 == text.size() || ascii(at + 1))) {
      out.push_back(++at);
      continue;
    }
    if (std::size_t(it.current()) + base != at) {
      // Restart the iterator here instead of seeking, which is far dearer.
      // No cluster rule looks back past a boundary that follows an ASCII
      // character (the only kind skipped to), so the answers are the same.
      UErrorCode status = U_ZERO_ERROR;
      UText rest = UTEXT_INITIALIZER;
      utext_openUTF8(&rest, text.data() + at, int64_t(text.size() - at), &status);
      it.setText(&rest, status);
      utext_close(&rest);
      base = at;
    }
    const int32_t b = it.next();
    if (b == icu::BreakIterator::DONE || std::size_t(b) + base <= at) break;
    at = std::size_t(b) + base;
    out.push_back(at);
  }
  if (out.back() != text.size()) out.push_back(text.size());
}

}  // namespace qim::vantrel_glyph
