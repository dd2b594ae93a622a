#include "wellbeing/words/ui_words.h"

#include "languages/translate.h"
#include "languages/ui_text.h"

namespace qim_app_shared::pages::wellbeing_words {

std::string word(const Word& w) {
  const std::string_view found = languages::translate(languages::frame_language(), w.text);
  if (found == languages::kMissingTranslation) return w.english;
  return std::string(found);
}

std::string with_detail(const std::string& sentence, const std::string& detail) {
  return sentence + " (" + detail + ")";
}

}  // namespace qim_app_shared::pages::wellbeing_words
