#pragma once
// The ICU locale of each UI language, for its calendar names, date patterns
// and plural rules.

#include <cstddef>
#include <string>

#include "languages/language.h"

namespace qim_app_shared::languages {

/// The ICU locale `language` uses. English writes dates day first, as in
/// Britain, with the names of ICU's plain English ("Sep", "AM").
///
/// Every locale carries the user's one clock and the program's digits, so a
/// skeleton asking for the locale's own hour ("j") and one naming "H" read
/// alike: "hours=h23" is the 24-hour clock the grid, the cards and every
/// other time keep (no setting chooses another), and "numbers=latn" writes
/// the digits the grid's day numbers and times use (Bengali would otherwise
/// write ২৮ in a title beside 28 in the grid).
constexpr const char* language_locale(Language language) {
  constexpr const char* kLocales[kLanguageCount] = {
      "hi@hours=h23;numbers=latn", "bn@hours=h23;numbers=latn", "pa@hours=h23;numbers=latn",
      "fr@hours=h23;numbers=latn", "es@hours=h23;numbers=latn", "pt@hours=h23;numbers=latn",
      "it@hours=h23;numbers=latn", "de@hours=h23;numbers=latn", "cs@hours=h23;numbers=latn",
      "hu@hours=h23;numbers=latn", "bg@hours=h23;numbers=latn", "sk@hours=h23;numbers=latn",
      "hr@hours=h23;numbers=latn", "tr@hours=h23;numbers=latn", "ru@hours=h23;numbers=latn",
      "el@hours=h23;numbers=latn", "pl@hours=h23;numbers=latn", "uk@hours=h23;numbers=latn",
      "nl@hours=h23;numbers=latn", "da@hours=h23;numbers=latn", "sv@hours=h23;numbers=latn",
      "nb@hours=h23;numbers=latn", "fi@hours=h23;numbers=latn", "en_GB@hours=h23;names=en;numbers=latn"};
  return kLocales[static_cast<std::size_t>(language)];
}

/// The language as a locale name of its code and its likeliest region, the
/// form assistive technology reads ("de_DE"; English is Britain's, "en_GB").
std::string language_region_locale(Language language);

}  // namespace qim_app_shared::languages
