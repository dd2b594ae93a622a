#pragma once
// The wellbeing pages' texts: built-in table entries in the user's language,
// and the "{}" templates they are filled into.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "languages/language.h"
#include "languages/text_id.h"
#include "languages/ui_text.h"

namespace qim_app_shared::pages::wellbeing {

/// `pattern` with each "{}" replaced by the next argument, in order.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace qim_app_shared::pages::wellbeing
