/*
 * Cuts a label's text to its first code points or words and tidies the cut end. The cut length is
 * found as a byte offset on a character boundary, so multi-byte characters stay whole; a cut that
 * reaches the end of the text returns it unchanged, without dots.
 */
#include "vantrel_widgets/vantrelLabel/shown_text.h"

#include "base/unicode_space.h"
#include "base/utf8.h"

namespace qim::vantrel_widgets::vantrel_label {
namespace {

/// Byte length of the prefix that ends after the `count`-th word.
std::size_t words_end(std::string_view text, std::uint64_t count) {
  std::size_t pos = 0, end = 0;
  std::uint64_t words = 0;
  bool in_word = false;
  while (pos < text.size()) {
    const auto c = utf8::decode(text, pos);
    if (!c) break;
    if (is_unicode_space(*c)) {
      if (in_word && ++words == count) break;
      in_word = false;
    } else {
      // Reached with no words wanted: the first visible character stops the scan and the prefix is
      // empty.
      if (!in_word && words == count) break;
      in_word = true;
      end = pos;
    }
  }
  return end;
}

/// Removes trailing characters while `drop` says so.
template <typename Drop>
void trim_back(std::string& s, const Drop& drop) {
  while (!s.empty()) {
    const std::size_t start = utf8::floor_char_boundary(s, s.size() - 1);
    std::size_t pos = start;
    const auto c = utf8::decode(s, pos);
    if (!c || !drop(*c)) return;
    s.erase(start);
  }
}

}  // namespace

std::string shown_text(std::string_view text, Truncation truncation, std::uint64_t count, bool ellipsis) {
  std::string cut;
  switch (truncation) {
    case Truncation::None: return std::string(text);
    case Truncation::Characters:
      cut = text.substr(0, utf8::byte_offset_of_char(text, count > text.size() ? text.size() : count));
      break;
    case Truncation::Words: cut = text.substr(0, words_end(text, count)); break;
  }
  if (cut.size() >= text.size()) return std::string(text);
  trim_back(cut, is_unicode_space);
  if (ellipsis) {
    // "Wait...   more" cut to one word loses its own stops first, so it shows "Wait..." and not
    // six dots.
    trim_back(cut, [](char32_t c) { return c == U'.'; });
    cut += "...";
  }
  return cut.empty() ? "..." : cut;
}

}  // namespace qim::vantrel_widgets::vantrel_label
