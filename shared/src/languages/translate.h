#pragma once
// The lookup of the built-in UI text table: every text the user reads is a
// section and an id looked up in the user's language. A text the language
// lacks shows in English; one English lacks too reads "[Missing translation]".
// Placeholders ("{}", "{count}", ...) come back untouched for the caller to fill.

#include <cstdint>
#include <string_view>

#include "languages/language.h"

namespace qim_app_shared::languages {

inline constexpr std::string_view kMissingTranslation = "[Missing translation]";

/// Never allocates; the view lives forever.
std::string_view translate(Language language, std::uint32_t section, std::uint32_t id);

/// The text for a count of `count`: the plural form the language's rules
/// pick, else its plain text; English (by English rules) where the language
/// lacks the text. The caller fills the count in.
std::string_view translate_count(Language language, std::uint32_t section, std::uint32_t id, std::int64_t count);

/// The language's own text in one plural form (0 = the plain text, then
/// zero, one, two, few, many); empty when its table has no such row.
std::string_view translate_form(Language language, std::uint32_t section, std::uint32_t id, std::uint8_t form);

}  // namespace qim_app_shared::languages
