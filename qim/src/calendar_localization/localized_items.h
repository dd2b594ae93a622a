#pragma once
// Date patterns in the user's language: the pattern's month and weekday name
// items and its AM/PM marker become literals from the language's calendar
// texts, everything else (numbers, zones) passes through to the date
// formatter unchanged.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/date_pattern.h"
#include "calendar_localization/calendar_text_set.h"

namespace qim::calendar_localization {

/// The items of one pattern for one date, names taken from `texts`.
struct LocalizedItems {
  const CalendarTextSet& texts;
  unsigned month_index = 0;    // 0 = January
  unsigned weekday_index = 0;  // 0 = Monday
  date_pattern::PatternItems items;
  bool afternoon = false;  // picks the PM marker for %p
};

/// The next item with names replaced; none at the end of the pattern.
std::optional<date_pattern::FormatItem> localized_format_item_next(LocalizedItems& items);

/// `parts` formatted by `pattern` with the month and weekday names of `texts`.
std::string format_localized(const CalendarTextSet& texts, std::string_view pattern,
                             const date_pattern::DateTimeParts& parts);

}  // namespace qim::calendar_localization
