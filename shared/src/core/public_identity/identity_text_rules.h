#pragma once
// The rules a public display name and a public handle must meet. Plain
// functions, used on the UI thread for the form and by the submit; a broken
// rule's message is in `language`.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"
#include "languages/language.h"

namespace qim_app_shared::core::public_identity {

/// Trimmed display name of 1 to 100 characters without control or format
/// characters.
qim::Result<std::string> validate_profile_text(std::string_view text, languages::Language language);
/// Trimmed, one leading "@" dropped, ASCII lower-cased; 3 to 30 letters,
/// digits or underscores starting with a letter, and not reserved.
qim::Result<std::string> validate_public_handle(std::string_view text, languages::Language language);

}  // namespace qim_app_shared::core::public_identity
