#pragma once
// Which text of the table names each UI language, for the language menu.

#include <array>

#include "languages/language.h"
#include "languages/text_id.h"
#include "texts/text_ids.h"

namespace qim_app_shared::languages {

/// The text naming `language`, read in whichever language the UI shows.
constexpr TextId language_name(Language language) {
  // In the order of the Language values.
  constexpr std::array<TextId, kLanguageCount> kNames{
      texts::navigation::hindi,     texts::navigation::bengali,   texts::navigation::punjabi,
      texts::navigation::french,    texts::navigation::spanish,   texts::navigation::portuguese,
      texts::navigation::italian,   texts::navigation::german,    texts::navigation::czech,
      texts::navigation::hungarian, texts::navigation::bulgarian, texts::navigation::slovak,
      texts::navigation::croatian,  texts::navigation::turkish,   texts::navigation::russian,
      texts::navigation::greek,     texts::navigation::polish,    texts::navigation::ukrainian,
      texts::navigation::dutch,     texts::navigation::danish,    texts::navigation::swedish,
      texts::navigation::norwegian, texts::navigation::finnish,   texts::navigation::english};
  return kNames[language_index(language)];
}

}  // namespace qim_app_shared::languages
