#pragma once
// The settings page's texts in the UI language of the local settings.

#include <cstdint>
#include <string>

namespace qim_app_shared::pages::settings_calendar {

std::string settings_text(std::uint32_t section, std::uint32_t id);

}  // namespace qim_app_shared::pages::settings_calendar
