#pragma once
// Trimming of characters with the Unicode White_Space property, as header
// names and values, identifiers and search queries are trimmed.

#include <string_view>

namespace qim {

bool is_unicode_space(char32_t c);
/// `s` without leading and trailing white space; malformed bytes count as text.
std::string_view trim_unicode_space(std::string_view s);

}  // namespace qim
