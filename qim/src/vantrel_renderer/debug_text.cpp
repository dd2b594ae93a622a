/*
 * Escapes text one byte at a time; bytes from 0x80 up pass unchanged, so UTF-8 sequences stay
 * whole.
 */
#include "vantrel_renderer/debug_text.h"

#include <fmt/format.h>

namespace qim::vantrel_renderer {

std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) out += fmt::format("\\u{{{:x}}}", c);
        else out += ch;
    }
  }
  out += '"';
  return out;
}

}  // namespace qim::vantrel_renderer
