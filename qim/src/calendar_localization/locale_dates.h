#pragma once
// A locale's own calendar names and date patterns, from ICU's CLDR data.
// Each locale is read once and kept for the life of the program, so the
// views it hands out never dangle and repeated lookups cost a map search.
// Locales are ICU ids ("de", "ru", "en_GB"); one ICU does not know falls back
// to ICU's root names. A "names" keyword takes the names from another locale
// while the patterns stay the locale's own: "en_GB@names=en" writes dates in
// British order with "Sep" and "AM".

#include <array>
#include <string>
#include <string_view>

#include "base/date_pattern.h"

namespace qim::calendar_localization {

struct LocaleDateNames {
  // Format forms go inside dates ("4 марта"), stand-alone forms stand alone
  // in titles ("март 2024").
  std::array<std::string, 12> months;
  std::array<std::string, 12> short_months;
  std::array<std::string, 12> standalone_months;
  std::array<std::string, 12> standalone_short_months;
  // Monday first.
  std::array<std::string, 7> weekdays;
  std::array<std::string, 7> short_weekdays;     // "Mon"
  std::array<std::string, 7> shortest_weekdays;  // "Mo"
  std::string am;
  std::string pm;
};

/// The names of `locale`; computed on first use and kept.
const LocaleDateNames& locale_date_names(std::string_view locale);

/// The locale's pattern (ICU syntax) for a skeleton such as "yMMMMd" or
/// "EEEd"; computed on first use and kept.
std::string_view locale_skeleton_pattern(std::string_view locale, std::string_view skeleton);

/// `parts`' local date and time as the locale writes `skeleton`; the zone
/// of `parts` is not shown.
std::string format_in_locale(std::string_view locale, std::string_view skeleton,
                             const date_pattern::DateTimeParts& parts);

}  // namespace qim::calendar_localization
