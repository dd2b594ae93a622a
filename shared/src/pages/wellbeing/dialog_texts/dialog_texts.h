#pragma once
// Weekday names and failure sentences of the wellbeing writing dialogs.

#include <string>

#include "languages/language.h"

namespace qim_app_shared::pages::wellbeing {

/// The full (Monday ...) or short (Mon ...) name of weekday `day`, 1 to 7.
std::string weekday_name(languages::Language language, int day, bool full);

/// "<sentence> (<code>)": a translated sentence followed by an untranslated code.
std::string with_code(const std::string& sentence, const std::string& code);

}  // namespace qim_app_shared::pages::wellbeing
