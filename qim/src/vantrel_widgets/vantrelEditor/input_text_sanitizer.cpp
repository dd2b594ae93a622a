#include "vantrel_widgets/vantrelEditor/input_text_sanitizer.h"

#include "base/utf8.h"

namespace qim::vantrel_widgets::vantrel_editor {

std::string sanitize_input_text(std::string_view text) {
  // Filter first, so a dropped character between CR and LF still lets them pair.
  std::string kept;
  kept.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto c = utf8::decode(text, pos);
    if (!c) {
      ++pos;
      continue;
    }
    if (*c == '\n' || *c == '\r' || (*c >= 0x20 && !(*c >= 0x7F && *c <= 0x9F))) utf8::append(kept, *c);
  }
  std::string out;
  out.reserve(kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (kept[i] == '\r') {
      out.push_back('\n');
      if (i + 1 < kept.size() && kept[i + 1] == '\n') ++i;
      continue;
    }
    out.push_back(kept[i]);
  }
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
