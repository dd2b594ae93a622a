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
  while (at < text.size()) {
    // An ASCII character followed by another one always ends its cluster,
    // except CR before LF; ICU decides everywhere else (marks, joiners,
    // flags, prepended signs), so the rules stay ICU's.
    if (ascii(at) && text[at] != '\r' && (at + 1 == text.size() || ascii(at + 1))) {
      out.push_back(++at);
      continue;
    }
    // Stepping on from where the iterator stands is far cheaper than seeking.
    const int32_t b = it.current() == int32_t(at) ? it.next() : it.following(int32_t(at));
    if (b == icu::BreakIterator::DONE || std::size_t(b) <= at) break;
    at = std::size_t(b);
    out.push_back(at);
  }
  if (out.back() != text.size()) out.push_back(text.size());
}

}  // namespace qim::vantrel_glyph
