#pragma once
// The sentence a user reads for a service's six-digit response code, in the
// UI language; English where a language has no translation of it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "languages/language.h"

namespace qim_app_shared::languages {

/// Nothing for a code the table does not know, or that is not six ASCII digits.
std::optional<std::string_view> response_code_message(std::string_view code, Language language);
/// "The request could not be completed. Retry or contact support." in the language.
std::string_view response_code_generic_failure(Language language);

}  // namespace qim_app_shared::languages
