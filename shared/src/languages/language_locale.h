#pragma once
// The ICU locale of each UI language, for its calendar names, date patterns
// and plural rules.

#include <cstddef>

#include "languages/language.h"

namespace qim_app_shared::languages {

/// The ICU locale `language` uses. English writes dates day first, as in
/// Britain, with the names of ICU's plain English ("Sep", "AM").
constexpr const char* language_locale(Language language) {
  constexpr const char* kLocales[kLanguageCount] = {"hi", "bn", "pa", "fr", "es", "pt", "it", "de",
                                                    "cs", "hu", "bg", "sk", "hr", "tr", "ru", "el",
                                                    "pl", "uk", "nl", "da", "sv", "nb", "fi", "en_GB@names=en"};
  return kLocales[static_cast<std::size_t>(language)];
}

}  // namespace qim_app_shared::languages
