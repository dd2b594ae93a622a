#pragma once
// Values from the environment are echoed back in messages between double
// quotes with backslash escapes, so blanks and control characters stay visible.

#include <string>
#include <string_view>

namespace qim::vantrel_app::runtime {

/// "a\"b" for a"b; control characters as \n, \r, \t, \0 or \u{1b}.
std::string quoted_text(std::string_view value);

}  // namespace qim::vantrel_app::runtime
