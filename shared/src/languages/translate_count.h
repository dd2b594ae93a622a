#pragma once
// UI texts that hold a count, looked up in the plural form the language's rules
// give the count (the table holds one row per form beside the plain text).

#include <cstdint>
#include <string>
#include <string_view>

#include "languages/language.h"
#include "languages/text_id.h"

namespace qim_app_shared::languages {

/// The text for a count of `count`: the plural form the language's rules
/// pick, else its plain text; English (by English rules) where the language
/// lacks the text. The caller fills the count in. Never allocates.
std::string_view translate_count(Language language, TextId text, std::int64_t count);
/// `translate_count` with every "{count}" in it replaced by the count's digits.
std::string counted_text(Language language, TextId text, std::int64_t count);

/// The language's own text in one plural form (0 = the plain text, then
/// zero, one, two, few, many); empty when its table has no such row.
std::string_view translate_form(Language language, TextId text, std::uint8_t form);

}  // namespace qim_app_shared::languages
