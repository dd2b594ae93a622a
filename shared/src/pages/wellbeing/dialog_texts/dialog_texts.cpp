/*
 * Weekday lookups and the joining of a sentence with its code, for the dialogs' texts.
 */
#include "pages/wellbeing/dialog_texts/dialog_texts.h"

#include <algorithm>

#include "languages/date_text_ids.h"
#include "languages/translate.h"

namespace qim_app_shared::pages::wellbeing {

std::string weekday_name(languages::Language language, int day, bool full) {
  // Clamped before the shift to a zero-based index, so the table is not read out of range: 0 gives
  // Monday and 9 gives Sunday.
  const auto index = static_cast<std::size_t>(std::clamp(day, 1, 7) - 1);
  return std::string(
      languages::translate(language, full ? languages::kWeekdayNames[index] : languages::kShortWeekdayNames[index]));
}

std::string with_code(const std::string& sentence, const std::string& code) { return sentence + " (" + code + ")"; }

}  // namespace qim_app_shared::pages::wellbeing
