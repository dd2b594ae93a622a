#pragma once
// UTF-8 helpers shared by text input, IME, storage keys and the transports.
// Offsets are byte offsets unless a name says "char" (a Unicode scalar value).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qim::utf8 {

/// True when `s` is well-formed UTF-8 (no overlongs, surrogates or values past U+10FFFF).
bool is_valid(std::string_view s);

/// Decodes the scalar value at byte `pos` and advances `pos` past it; nullopt
/// (and `pos` unchanged) on a malformed sequence or at the end.
std::optional<char32_t> decode(std::string_view s, std::size_t& pos);

/// Appends the UTF-8 form of `cp`; values that are not scalar values become U+FFFD.
void append(std::string& out, char32_t cp);

/// Number of scalar values in valid UTF-8.
std::size_t char_count(std::string_view s);

/// Byte offset of the `n`th scalar value (IME offsets arrive in characters);
/// clamped to s.size().
std::size_t byte_offset_of_char(std::string_view s, std::size_t n);

/// Largest char boundary <= `i` (and <= s.size()).
std::size_t floor_char_boundary(std::string_view s, std::size_t i);

/// Replaces every malformed sequence with U+FFFD.
std::string sanitize(std::string_view s);

/// Converts from and to UTF-16 (for the few formats that carry it); unpaired
/// surrogates become U+FFFD.
std::string from_utf16(std::u16string_view s);
std::u16string to_utf16(std::string_view s);

}  // namespace qim::utf8
