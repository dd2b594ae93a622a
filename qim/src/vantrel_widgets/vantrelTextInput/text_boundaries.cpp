#include "vantrel_widgets/vantrelTextInput/text_boundaries.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

#include "base/utf8.h"
#include "vantrelGlyph/grapheme.h"

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

// ICU walks the UTF-8 text in place, so its positions are our byte offsets.
std::vector<std::size_t> word_boundaries(std::string_view text) {
  std::vector<std::size_t> out{0};
  if (text.empty()) return out;
  UErrorCode status = U_ZERO_ERROR;
  UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
  if (U_SUCCESS(status) && it) {
    it->setText(ut, status);
    for (int32_t b = it->next(); U_SUCCESS(status) && b != icu::BreakIterator::DONE; b = it->next()) {
      out.push_back(utf8::floor_char_boundary(text, static_cast<std::size_t>(b)));
    }
  }
  utext_close(ut);
  if (out.back() != text.size()) out.push_back(text.size());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace

std::vector<std::size_t> grapheme_boundaries(std::string_view text) {
  return vantrel_glyph::grapheme_boundaries(text);
}

// Each answer is found around `pos` alone (the break iterator looks back
// from there only as far as the rules need), so a caret step in a long
// text costs the same as in a short one. An offset inside a character is
// taken to the character's start first: clusters begin only there.
std::size_t floor_grapheme_boundary(std::string_view text, std::size_t pos) {
  pos = utf8::floor_char_boundary(text, pos);
  return vantrel_glyph::is_grapheme_boundary(text, pos) ? pos : vantrel_glyph::previous_grapheme_boundary(text, pos);
}

std::size_t ceil_grapheme_boundary(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return text.size();
  const std::size_t start = utf8::floor_char_boundary(text, pos);
  if (start == pos && vantrel_glyph::is_grapheme_boundary(text, pos)) return pos;
  return vantrel_glyph::next_grapheme_boundary(text, start);
}

std::size_t previous_grapheme_boundary(std::string_view text, std::size_t pos) {
  return vantrel_glyph::previous_grapheme_boundary(text, floor_grapheme_boundary(text, pos));
}

std::size_t next_grapheme_boundary(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return text.size();
  return vantrel_glyph::next_grapheme_boundary(text, utf8::floor_char_boundary(text, pos));
}

std::size_t grapheme_count(std::string_view text) { return grapheme_boundaries(text).size() - 1; }

std::vector<std::pair<std::size_t, std::size_t>> word_segments(std::string_view text) {
  const auto b = word_boundaries(text);
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (std::size_t i = 1; i < b.size(); ++i) out.emplace_back(b[i - 1], b[i]);
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_text_input
