#pragma once
// Lower case by the Unicode rules (full case mapping, no locale), for
// comparing e-mail addresses as the service will.

#include <string>
#include <string_view>

namespace qim_app_shared::calendar_import {

std::string unicode_lower(std::string_view text);

}  // namespace qim_app_shared::calendar_import
