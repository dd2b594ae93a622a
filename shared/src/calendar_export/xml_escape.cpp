/*
 * Makes UTF-8 text fit for XML in a single pass, decoding one character at a time and dropping,
 * replacing or copying it.
 */
#include "calendar_export/xml_escape.h"

#include <cstdint>

#include "base/utf8.h"

namespace qim_app_shared::calendar_export {


std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size();) {
    std::size_t next = i;
    const auto decoded = qim::utf8::decode(text, next);
    // A byte that fails to decode is treated as U+FFFD, which passes the filter below, so it is
    // replaced and not dropped.
    const char32_t cp = decoded.value_or(0xFFFD);
    const std::size_t n = decoded ? next - i : 1;  // a broken byte counts as one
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
        // The length tells the two cases apart: a real U+FFFD takes three bytes and is copied, a
        // broken byte takes one.
        if (cp == 0xFFFD && n == 1) out += "\xEF\xBF\xBD";  // a broken byte would make the page unreadable
        else out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

}  // namespace qim_app_shared::calendar_export
