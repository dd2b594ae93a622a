#pragma once
// A wellbeing sentence with the untranslated detail a failure carries.

#include <string>

namespace qim_app_shared::pages::wellbeing_words {

/// "<sentence> (<detail>)".
std::string with_detail(const std::string& sentence, const std::string& detail);

}  // namespace qim_app_shared::pages::wellbeing_words
