#pragma once
// A text of the UI table in the language of the local settings; the
// English wording stands in while the table lacks the id.

#include <cstdint>
#include <string>

#include "languages/language.h"

namespace qim_app_shared::pages::wellbeing_words {

/// The section of a text the table does not hold yet: shown in English.
inline constexpr std::uint32_t kUntranslated = 0xFFFFFFFF;

struct Word {
  std::uint32_t section;
  std::uint32_t id;
  const char* english;
};

languages::Language ui_language();
std::string word(const Word& w);
/// "<sentence> (<detail>)".
std::string with_detail(const std::string& sentence, const std::string& detail);

}  // namespace qim_app_shared::pages::wellbeing_words
