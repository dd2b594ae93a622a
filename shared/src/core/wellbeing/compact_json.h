#pragma once
// Well-formed JSON text without the white space between its tokens, so
// stored rows compare as bytes however the service spaced its objects.

#include <string>
#include <string_view>

namespace qim_app_shared::core::wellbeing {

/// Appends `json` (assumed well formed) without insignificant white space.
void append_compact_json(std::string& out, std::string_view json);

}  // namespace qim_app_shared::core::wellbeing
