/*
 * Walks UTF-8 text one code point at a time to find Unicode white space. Results are views into
 * the caller's text, which must outlive them. Splitting alternates trimming and searching until
 * nothing is left.
 */
#include "vantrel_widgets/vantrelEditor/editorhtml/white_space.h"

#include "base/unicode_space.h"
#include "base/utf8.h"

namespace qim::vantrel_widgets::vantrel_editor::editorhtml {

std::string_view trim_start_space(std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t next = pos;
    const auto c = utf8::decode(s, next);
    // A byte that does not decode counts as text and ends the trimming.
    if (!c || !is_unicode_space(*c)) break;
    pos = next;
  }
  return s.substr(pos);
}

std::string_view trim_end_space(std::string_view s) {
  const std::string_view both = trim_unicode_space(s);
  // The data pointer of an empty result need not lie inside `s`, so no offset is taken from it.
  if (both.empty()) return both;
  // For "  ab " the trimmed part starts at 2 and has 2 bytes, so the first 4 bytes remain.
  return s.substr(0, static_cast<std::size_t>(both.data() - s.data()) + both.size());
}

std::size_t find_space(std::string_view s, std::size_t& length) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t next = pos;
    const auto c = utf8::decode(s, next);
    if (!c) {
      // Skipping one byte keeps the scan moving and leaves the bad byte in its word.
      ++pos;
      continue;
    }
    if (is_unicode_space(*c)) {
      length = next - pos;
      return pos;
    }
    pos = next;
  }
  length = 0;
  return std::string_view::npos;
}

std::vector<std::string_view> split_on_whitespace(std::string_view text) {
  std::vector<std::string_view> words;
  for (;;) {
    text = trim_start_space(text);
    if (text.empty()) return words;
    std::size_t len = 0;
    const std::size_t at = find_space(text, len);
    words.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return words;
    text.remove_prefix(at + len);
  }
}

}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml
