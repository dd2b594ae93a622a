#pragma once
// Small text readers shared by the calendar-service rows and replies. The
// service sends everything as text, and each field has its own tolerance
// (trimmed or not, sign allowed or not), so the readers say exactly what they
// accept rather than leaning on a locale-dependent library parser.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qim_app_shared::core::horlane {

using Texts = std::vector<std::string>;
using Rows = std::vector<Texts>;

/// Empty after trimming.
bool is_blank(std::string_view s);
/// Lowers A-Z only.
std::string ascii_lower(std::string_view s);
bool equals_ignore_ascii_case(std::string_view a, std::string_view b);

/// The text at `i`, or the empty text when the list is shorter.
const std::string& text_at(const Texts& texts, std::size_t i);

/// Digits with an optional leading "+", untrimmed; nullopt for a lone sign, any
/// other character, an empty text or overflow of `max`.
std::optional<std::uint64_t> read_unsigned(std::string_view s,
                                           std::uint64_t max = UINT64_MAX);
/// Digits with an optional leading "+" or "-", untrimmed, within signed 64 bits.
std::optional<std::int64_t> read_signed(std::string_view s);

/// Why an unsigned field failed to read; the texts are the user-visible
/// messages of the integer reader.
enum class IntegerErrorKind { Empty, InvalidDigit, PosOverflow };
std::string_view integer_error_text(IntegerErrorKind kind);
/// Like read_unsigned but says why it failed ("-" is an invalid digit).
struct UnsignedRead {
  std::optional<std::uint64_t> value;
  IntegerErrorKind error = IntegerErrorKind::Empty;
};
UnsignedRead read_unsigned_detailed(std::string_view s, std::uint64_t max);

/// Decimal form, "-" for negatives.
std::string decimal(std::int64_t v);
std::string decimal(std::uint64_t v);

}  // namespace qim_app_shared::core::horlane
