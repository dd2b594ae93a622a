/*
 * Converts the UTF-8 text to UTF-16 for ICU and reads the base level of paragraph 0; an ICU error
 * leaves the answer left-to-right.
 */
#include "vantrel_widgets/vantrelTextInput/text_direction.h"

#include <unicode/ubidi.h>
#include <unicode/unistr.h>

namespace qim::vantrel_widgets::vantrel_text_input {

bool first_paragraph_is_rtl(std::string_view text) {
  if (text.empty()) return false;
  const auto u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  UErrorCode status = U_ZERO_ERROR;
  UBiDi* bidi = ubidi_openSized(u.length(), 0, &status);
  bool rtl = false;
  if (U_SUCCESS(status)) {
    // The first strong character decides the level; with none, as in "123", it is left-to-right.
    ubidi_setPara(bidi, u.getBuffer(), u.length(), UBIDI_DEFAULT_LTR, nullptr, &status);
    if (U_SUCCESS(status)) {
      UBiDiLevel level = 0;
      ubidi_getParagraphByIndex(bidi, 0, nullptr, nullptr, &level, &status);
      // Odd levels are right-to-left.
      rtl = U_SUCCESS(status) && (level & 1) != 0;
    }
  }
  ubidi_close(bidi);
  return rtl;
}

}  // namespace qim::vantrel_widgets::vantrel_text_input
