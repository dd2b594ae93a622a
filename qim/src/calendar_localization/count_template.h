#pragma once
// Overflow labels such as "+{} more": the count written into a template.

#include <cstdint>
#include <string>
#include <string_view>

namespace qim::calendar_localization {

/// `text` with every "{}" replaced by `count` in decimal digits.
std::string fill_count_template(std::string_view text, std::int64_t count);

}  // namespace qim::calendar_localization
