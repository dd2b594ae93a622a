/*
 * Converts UTF-8 text to ICU's UTF-16 string, lowers it under the root locale, so the machine's
 * language has no influence, and converts it back.
 */
#include "calendar_import/unicode_lower.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace qim_app_shared::calendar_import {

std::string unicode_lower(std::string_view text) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

}  // namespace qim_app_shared::calendar_import
