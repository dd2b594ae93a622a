#pragma once
// Private: decoding one character of UTF-8, inline for the per-character
// loops of layout. Well-formed two- and three-byte sequences (every script
// but emoji and rare ideographs) are decoded here; anything else goes to
// utf8::decode, which also rejects malformed input.

#include <cstddef>
#include <optional>
#include <string_view>

#include "base/utf8.h"

namespace qim::vantrel_glyph {

/// The character at byte `pos`, advancing `pos` past it; nullopt (and `pos`
/// unchanged) on a malformed sequence or at the end, as utf8::decode.
inline std::optional<char32_t> decode_code_point(std::string_view s, std::size_t& pos) {
  if (pos < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
      ++pos;
      return b0;
    }
    if (b0 >= 0xC2 && b0 < 0xE0 && pos + 1 < s.size()) {
      const auto b1 = static_cast<unsigned char>(s[pos + 1]);
      if ((b1 & 0xC0) == 0x80) {
        pos += 2;
        return char32_t((b0 & 0x1F) << 6 | (b1 & 0x3F));
      }
    } else if (b0 >= 0xE0 && b0 < 0xF0 && pos + 2 < s.size()) {
      const auto b1 = static_cast<unsigned char>(s[pos + 1]);
      const auto b2 = static_cast<unsigned char>(s[pos + 2]);
      const char32_t c = char32_t((b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F));
      if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80 && c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
        pos += 3;
        return c;
      }
    }
  }
  return utf8::decode(s, pos);
}

}  // namespace qim::vantrel_glyph
