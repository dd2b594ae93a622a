#pragma once
// Small text helpers the service clients share: trimming (ASCII or every
// Unicode white-space character), ASCII case folding and strict integers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qim_app_shared::core::kd_sockets {

/// Trims space, tab, line feed, carriage return, form feed and vertical tab.
std::string_view trim_ascii(std::string_view s);
bool is_blank(std::string_view s);
std::string ascii_lower(std::string_view s);
bool equals_ignore_ascii_case(std::string_view a, std::string_view b);
/// Optional "+", then decimal digits only, fitting in 64 bits.
std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view s);
/// Optional "+" or "-", then decimal digits only, within the signed 64-bit range.
std::optional<std::int64_t> parse_signed_decimal(std::string_view s);
/// True when the text holds CR, LF or NUL (refused in header values).
bool has_line_break_or_nul(std::string_view s);

}  // namespace qim_app_shared::core::kd_sockets
