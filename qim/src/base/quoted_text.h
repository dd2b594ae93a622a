#pragma once
// Text echoed back in messages and log lines between double quotes with
// backslash escapes, so blanks and control characters stay visible.

#include <string>
#include <string_view>

namespace qim {

/// "a\"b" for a"b; control characters as \n, \r, \t, \0 or \u{1b}.
std::string quoted_text(std::string_view value);

}  // namespace qim
