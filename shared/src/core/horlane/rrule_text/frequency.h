#pragma once
// The repeat frequency words of a rule's FREQ part and of the editor's
// frequency chooser, and their numbers.

#include <cstdint>
#include <optional>
#include <string_view>

namespace qim_app_shared::core::horlane::rrule_text {

/// 0 does not repeat ("NEVER"), then SECONDLY 1 … YEARLY 7.
using Frequency = std::uint8_t;
inline constexpr Frequency kNever = 0;
inline constexpr Frequency kSecondly = 1;
inline constexpr Frequency kMinutely = 2;
inline constexpr Frequency kHourly = 3;
inline constexpr Frequency kDaily = 4;
inline constexpr Frequency kWeekly = 5;
inline constexpr Frequency kMonthly = 6;
inline constexpr Frequency kYearly = 7;

/// The number of a word: Unicode white space trimmed, ASCII letters
/// upper-cased, then matched in full; nothing for anything else.
std::optional<Frequency> parse_repeat_frequency(std::string_view text);
/// The word of a number ("NEVER" for 0); empty past 7.
std::string_view frequency_word(Frequency frequency);

}  // namespace qim_app_shared::core::horlane::rrule_text
