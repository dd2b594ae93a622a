/*
 * Builds the set of accepted characters and cleans incoming text in one pass, decoding UTF-8 and
 * copying accepted characters whole. Caller positions are rewritten in the same pass, before the
 * character at their offset is handled. A null filter still leaves control characters out.
 */
#include "vantrel_widgets/vantrelTextInput/char_filter.h"

#include "base/utf8.h"

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

std::string_view class_characters(char letter) {
  switch (letter) {
    case 'A': return "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    case 'a': return "abcdefghijklmnopqrstuvwxyz";
    case 'n': return "1234567890";
    case 'e': return "+~@_-.";
    case 'w': return "!-._$:/?=";
    case 's': return "- .";
    case 't': return "+ ";
    default: return {};
  }
}

void add_all(CharFilter& set, std::string_view chars) {
  std::size_t pos = 0;
  while (pos < chars.size()) {
    if (auto c = utf8::decode(chars, pos)) {
      set.insert(*c);
    } else {
      ++pos;  // a malformed byte adds nothing
    }
  }
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

CharFilter char_filter_from_spec(CharFilterSpec spec, std::string_view extra) {
  CharFilter set;
  for (char letter : spec) add_all(set, class_characters(letter));
  add_all(set, extra);
  return set;
}

std::string sanitize_input_text(std::string_view incoming, LineMode mode, const CharFilter* filter,
                                std::span<std::size_t> positions) {
  // The loop compares positions with character starts only, so one inside a character would never
  // match.
  for (auto& p : positions) p = utf8::floor_char_boundary(incoming, p);
  std::string out;
  out.reserve(incoming.size());
  bool after_cr = false;
  std::size_t pos = 0;
  while (pos < incoming.size()) {
    const std::size_t at = pos;
    for (auto& p : positions) {
      // The output never outgrows the input read so far, so a moved position cannot match a later
      // offset. In multi-line mode, position 3 in a, CR, LF, b becomes 2.
      if (p == at) p = out.size();
    }
    auto c = utf8::decode(incoming, pos);
    if (!c) {  // malformed input never enters a field
      ++pos;
      after_cr = false;
      continue;
    }
    const bool was_after_cr = after_cr;
    after_cr = *c == U'\r';
    if (*c == U'\r' || *c == U'\n') {
      // Breaks bypass the filter; the LF of a CR LF pair adds nothing because its CR already gave
      // the break.
      if (mode == LineMode::Multi && !(*c == U'\n' && was_after_cr)) out.push_back('\n');
      continue;
    }
    if (is_control(*c)) continue;
    if (!filter || filter->contains(*c)) out.append(incoming.substr(at, pos - at));
  }
  // The loop stops before the end offset, so positions there are moved here.
  for (auto& p : positions) {
    if (p == incoming.size()) p = out.size();
  }
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_text_input
