#pragma once
// Decimal integers read strictly, failing with the integer parser's texts:
// "cannot parse integer from empty string", "invalid digit found in string",
// "number too large to fit in target type".

#include <cstdint>
#include <string_view>

#include "base/error.h"

namespace qim_app_shared::core::civil_time {

/// Digits only, after an optional single "+".
qim::Result<std::uint64_t> parse_unsigned_decimal(std::string_view text);
/// Digits only (no sign), as a signed 64-bit value.
qim::Result<std::int64_t> parse_digit_run(std::string_view text);

}  // namespace qim_app_shared::core::civil_time
