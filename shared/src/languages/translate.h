#pragma once
// The lookup of the built-in UI text table: every text the user reads is a
// section and an id looked up in the user's language. A text the language
// lacks shows in English; one English lacks too reads "[Missing translation]".
// Placeholders ("{}", "{count}", ...) come back untouched for the caller to fill.

#include <cstdint>
#include <string_view>

namespace qim_app_shared::languages {

inline constexpr std::string_view kMissingTranslation = "[Missing translation]";

/// `language` is the index of `local_settings::Language` (0 to 23); any
/// other index reads English. Never allocates; the view lives forever.
std::string_view translate(std::uint8_t language, std::uint32_t section, std::uint32_t id);

}  // namespace qim_app_shared::languages
