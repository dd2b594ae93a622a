#pragma once
// A text of the UI table in the language of the local settings; the
// English wording stands in while the table lacks the id.

#include <string>

#include "languages/language.h"
#include "languages/text_id.h"
#include "languages/ui_text.h"

namespace qim_app_shared::pages::wellbeing_words {

struct Word {
  languages::TextId text;
  const char* english;
};

std::string word(const Word& w);
/// "<sentence> (<detail>)".
std::string with_detail(const std::string& sentence, const std::string& detail);

}  // namespace qim_app_shared::pages::wellbeing_words
