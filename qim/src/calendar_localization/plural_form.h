#pragma once
// Which of a language's plural forms a count takes, by ICU's plural rules
// (one, few, many and other in Russian; one and other in German).

#include <cstdint>
#include <string_view>

namespace qim::calendar_localization {

enum class PluralForm : std::uint8_t { Other, Zero, One, Two, Few, Many };

/// The form `count` takes in `locale` (an ICU id); Other where the locale
/// has no rules.
PluralForm plural_form(std::string_view locale, std::int64_t count);

/// The CLDR keyword of a form ("one", "few", ...).
std::string_view plural_form_name(PluralForm form);

}  // namespace qim::calendar_localization
