#pragma once
// Decimal answers, goal values and answer bounds travel as texts; they are
// compared as whole millionths so no binary fraction creeps in.

#include <optional>
#include <string_view>

namespace qim_app_shared::pages::wellbeing {

/// Millionths of a trimmed decimal text: an optional minus, 1 to 18 digits,
/// then optionally a point and 1 to 6 digits; none for anything else
/// (a plus sign, an exponent, "5.", ".5").
std::optional<__int128> parse_decimal_answer(std::string_view text);

}  // namespace qim_app_shared::pages::wellbeing
