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
  for (int32_t b = it.next(); b != icu::BreakIterator::DONE; b = it.next()) out.push_back(std::size_t(b));
  if (out.back() != text.size()) out.push_back(text.size());
}

}  // namespace qim::vantrel_glyph
