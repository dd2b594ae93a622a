#pragma once
// The settings page's texts in the UI language of the local settings.

#include <cstdint>
#include <string>

#include "languages/text_id.h"

namespace qim_app_shared::pages::settings_calendar {

std::string settings_text(languages::TextId id);

}  // namespace qim_app_shared::pages::settings_calendar
