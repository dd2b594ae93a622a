#pragma once
// The ToUnicode map of a one-byte font: which characters each code stands
// for, so a reader can search and copy the page's text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qim_app_shared::calendar_export {

/// A CMap giving code `first_code + i` the UTF-8 text `texts[i]`.
std::string to_unicode_map(std::string_view name, const std::vector<std::string>& texts, std::size_t first,
                           std::size_t last, unsigned first_code);

}  // namespace qim_app_shared::calendar_export
