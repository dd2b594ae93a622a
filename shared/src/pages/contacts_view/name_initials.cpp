/*
 * Decodes a UTF-8 name one code point at a time, notes the first letter or digit of each word, and
 * returns the first and last of those.
 */
#include "pages/contacts_view/name_initials.h"

#include <vector>

#include "base/utf8.h"

namespace qim_app_shared::pages::contacts {

namespace {

// Besides the ASCII blanks, the no-break space (0xA0) and the ideographic space (0x3000) also
// separate words.
bool is_space(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == U'\n' || cp == U'\r' || cp == 0xA0 || cp == 0x3000; }

// Letters and digits start a word's initial; punctuation (an "@", a quote) does not.
bool is_mark(char32_t cp) { return cp < 0x80 && !((cp >= U'0' && cp <= U'9') || ((cp | 0x20) >= U'a' && (cp | 0x20) <= U'z')); }

}  // namespace

std::string name_initials(std::string_view name) {
  std::vector<char32_t> firsts;
  bool in_word = false, have_initial = false;
  std::size_t pos = 0;
  while (pos < name.size()) {
    const auto cp = qim::utf8::decode(name, pos);
    // Where decoding fails the scan stops, and the initials found so far still count.
    if (!cp) break;
    if (is_space(*cp)) {
      in_word = false;
      continue;
    }
    if (!in_word) have_initial = false;
    in_word = true;
    // A skipped mark leaves the word still waiting for its initial: "@gus van dam" collects G, V,
    // D and yields "GD".
    if (have_initial || is_mark(*cp)) continue;
    have_initial = true;
    firsts.push_back(*cp >= U'a' && *cp <= U'z' ? *cp - 0x20 : *cp);
  }
  std::string out;
  if (firsts.empty()) return out;
  qim::utf8::append(out, firsts.front());
  if (firsts.size() > 1) qim::utf8::append(out, firsts.back());
  return out;
}

}  // namespace qim_app_shared::pages::contacts
