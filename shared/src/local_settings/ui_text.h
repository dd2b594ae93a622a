#pragma once
// A text of the UI table in the language the user chose in the settings.

#include <cstdint>
#include <string>

#include "languages/text_id.h"

namespace qim_app_shared::local_settings {

/// The text `section`:`id` in the settings' language (English where that
/// language lacks it).
std::string ui_text(languages::TextId id);

}  // namespace qim_app_shared::local_settings
