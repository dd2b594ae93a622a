#pragma once
// What an edit did to a text, as AT-SPI's text-changed events report it:
// the characters removed and those inserted at one offset.

#include <cstddef>
#include <string>
#include <string_view>

namespace qim::vantrel_app::accessibility {

struct TextChange {
  std::size_t start = 0;  // characters from the start
  std::string removed;
  std::string inserted;
  bool operator==(const TextChange&) const = default;
};

/// The one span that differs between `before` and `after` (both UTF-8), cut
/// at whole characters, the common start and end kept out of it.
TextChange text_change(std::string_view before, std::string_view after);

/// Characters before the byte offset; byte offset of the `n`th character.
std::size_t char_offset(std::string_view text, std::size_t byte);
std::size_t byte_offset(std::string_view text, std::size_t n);

}  // namespace qim::vantrel_app::accessibility
