#pragma once
// The lookup of the built-in UI text table: every text the user reads is a
// named text (texts/text_ids.h) looked up in the user's language. A text the
// language lacks shows in English; one English lacks too reads
// "[Missing translation]".
// Placeholders ("{}", "{count}", ...) come back untouched for the caller to fill.

#include <string_view>

#include "languages/language.h"
#include "languages/text_id.h"

namespace qim_app_shared::languages {

inline constexpr std::string_view kMissingTranslation = "[Missing translation]";

/// Never allocates; the view lives forever.
std::string_view translate(Language language, TextId text);

}  // namespace qim_app_shared::languages
