#pragma once
// Dates and times as the user reads them: ICU's best pattern for a skeleton
// in the language's locale, on the user's one clock and in the program's
// digits (both carried by the locale, see language_locale.h). The texts stored
// or sent (ISO dates, wire times) never go through here.

#include <chrono>
#include <string>
#include <string_view>

#include "base/date_pattern.h"
#include "languages/language.h"

namespace qim_app_shared::languages {

/// "Dienstag, 1. Dezember 2026", "Tuesday, 1 December 2026".
inline constexpr std::string_view kLongDateSkeleton = "yMMMMEEEEd";
/// "So., 28. März 2027", "Sun, 28 Mar 2027".
inline constexpr std::string_view kDayDateSkeleton = "yMMMEEEd";
/// "1 Dec 2026", "1. Dez. 2026".
inline constexpr std::string_view kShortDateSkeleton = "yMMMd";
/// "23:20" on the 24-hour clock every time keeps.
inline constexpr std::string_view kTimeSkeleton = "Hm";
/// "Tue, 1 Dec 2026, 23:20".
inline constexpr std::string_view kDayDateTimeSkeleton = "yMMMEdHm";
/// "1 Dec 2026, 23:20".
inline constexpr std::string_view kDateTimeSkeleton = "yMMMdHm";

/// `parts`' local date and time as `locale` writes `skeleton` (the zone of
/// `parts` is not shown). For texts that already hold the locale.
std::string format_shown_in(std::string_view locale, std::string_view skeleton,
                            const qim::date_pattern::DateTimeParts& parts);
/// The same in the locale of `language`.
std::string format_shown(Language language, std::string_view skeleton, const qim::date_pattern::DateTimeParts& parts);
/// A day alone (midnight), as `language` writes `skeleton`.
std::string format_shown_date(Language language, std::string_view skeleton, const std::chrono::year_month_day& date);
/// A wall-clock time of day alone, as `language` writes it.
std::string format_shown_time(Language language, std::chrono::seconds time_of_day);

}  // namespace qim_app_shared::languages
