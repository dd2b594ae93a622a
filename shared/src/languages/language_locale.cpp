/*
 * Lets ICU add the likely subtags to a UI language's locale, then joins only the language and
 * country codes, leaving out script and calendar keywords.
 */
#include "languages/language_locale.h"

#include <unicode/locid.h>

namespace qim_app_shared::languages {

std::string language_region_locale(Language language) {
  icu::Locale locale(language_locale(language));
  UErrorCode status = U_ZERO_ERROR;
  locale.addLikelySubtags(status);
  std::string name = locale.getLanguage();
  if (U_SUCCESS(status) && *locale.getCountry()) name += std::string("_") + locale.getCountry();
  return name;
}

}  // namespace qim_app_shared::languages
