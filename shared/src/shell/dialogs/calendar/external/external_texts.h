#pragma once
// The texts of the connected-calendar dialogs in the user's language.

#include <cstdint>
#include <string>

#include "languages/text_id.h"

namespace qim_app_shared::shell::dialogs::calendar::external {

/// The UI text `section`:`id` in the language of the local settings.
std::string external_text(languages::TextId id);

}  // namespace qim_app_shared::shell::dialogs::calendar::external
