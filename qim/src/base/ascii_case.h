#pragma once
// Case folding for settings and names that are plain ASCII words (backend
// names, switch values): only A-Z fold, so other bytes, UTF-8 included, are
// compared exactly.

#include <string>
#include <string_view>

namespace qim {

std::string ascii_lower(std::string_view text);
bool ascii_iequals(std::string_view a, std::string_view b);

}  // namespace qim
