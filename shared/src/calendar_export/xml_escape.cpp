#include "calendar_export/xml_escape.h"

#include <cstdint>

namespace qim_app_shared::calendar_export {

namespace {

// Length of the UTF-8 sequence at `i` and its code point; a broken sequence
// counts as one byte and U+FFFD.
std::size_t decode(std::string_view text, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<std::uint8_t>(text[i]);
  std::size_t n = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > text.size()) {
    cp = 0xFFFD;
    return 1;
  }
  cp = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<std::uint8_t>(text[i + k]);
    if ((b & 0xC0) != 0x80) {
      cp = 0xFFFD;
      return 1;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  return n;
}

}  // namespace

std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t n = decode(text, i, cp);
    const bool control = (cp < 32 && cp != 9 && cp != 10) || (cp >= 127 && cp <= 159);
    if (control || cp == 0xFFFE || cp == 0xFFFF) {
      i += n;
      continue;
    }
    switch (cp) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        if (cp == 0xFFFD && n == 1) out += "\xEF\xBF\xBD";  // a broken byte would make the page unreadable
        else out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

}  // namespace qim_app_shared::calendar_export
