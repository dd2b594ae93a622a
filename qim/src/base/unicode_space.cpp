/*
 * Trims a view from both ends by decoding one character at a time, stopping at the first that is
 * malformed or not white space. The result points into the caller's text, so it is valid no longer
 * than that text.
 */
#include "base/unicode_space.h"

#include "base/utf8.h"

namespace qim {

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string_view trim_unicode_space(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    std::size_t pos = begin;
    auto c = utf8::decode(s, pos);
    if (!c || !is_unicode_space(*c)) break;
    begin = pos;
  }
  std::size_t end = s.size();
  while (end > begin) {
    // Step back to the start of the last character.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    std::size_t pos = start;
    auto c = utf8::decode(s, pos);
    // Decoding must end exactly at `end`: in E2 80 80 80 the first three bytes are a space, but
    // the fourth is stray, so nothing is cut.
    if (!c || pos != end || !is_unicode_space(*c)) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

}  // namespace qim
