#pragma once
// The plain-text rules of wellbeing reply rows: dates, result codes,
// integers and progress fractions.

#include <cstdint>
#include <optional>
#include <string_view>

namespace qim_app_shared::core::wellbeing {

/// "%Y-%m-%d" of an existing date, written exactly as it would be formatted.
bool is_canonical_date(std::string_view text);
/// Exactly six ASCII digits.
bool is_response_code(std::string_view text);
/// An optional sign and one or more digits, within the signed 64-bit range.
std::optional<std::int64_t> parse_integer_text(std::string_view text);
/// An optional sign, digits with an optional point and exponent; the words
/// for infinity and not-a-number read too, so callers test finiteness.
std::optional<double> parse_decimal_text(std::string_view text);

}  // namespace qim_app_shared::core::wellbeing
