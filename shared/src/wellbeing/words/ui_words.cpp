#include "wellbeing/words/ui_words.h"

#include "languages/translate.h"
#include "local_settings/settings_store.h"

namespace qim_app_shared::pages::wellbeing_words {

languages::Language ui_language() { return local_settings::load_local_settings().language; }

std::string word(const Word& w) {
  const std::string_view found = languages::translate(ui_language(), w.text);
  if (found == languages::kMissingTranslation) return w.english;
  return std::string(found);
}

std::string with_detail(const std::string& sentence, const std::string& detail) {
  return sentence + " (" + detail + ")";
}

}  // namespace qim_app_shared::pages::wellbeing_words
