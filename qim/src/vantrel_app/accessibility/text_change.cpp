#include "vantrel_app/accessibility/text_change.h"

#include <algorithm>

#include "base/utf8.h"

namespace qim::vantrel_app::accessibility {

std::size_t char_offset(std::string_view text, std::size_t byte) {
  return utf8::char_count(text.substr(0, utf8::floor_char_boundary(text, std::min(byte, text.size()))));
}

std::size_t byte_offset(std::string_view text, std::size_t n) { return utf8::byte_offset_of_char(text, n); }

TextChange text_change(std::string_view before, std::string_view after) {
  std::size_t head = 0;
  const std::size_t shorter = std::min(before.size(), after.size());
  while (head < shorter && before[head] == after[head]) ++head;
  head = utf8::floor_char_boundary(before, head);
  std::size_t tail = 0;
  while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
  // The common end starts at a character boundary of both texts.
  while (tail > 0 && (before[before.size() - tail] & 0xC0) == 0x80) --tail;
  TextChange change;
  change.start = utf8::char_count(before.substr(0, head));
  change.removed = std::string(before.substr(head, before.size() - head - tail));
  change.inserted = std::string(after.substr(head, after.size() - head - tail));
  return change;
}

}  // namespace qim::vantrel_app::accessibility
