#pragma once
// Filling a table text's "{}" placeholders with values, in order.

#include <string>
#include <string_view>
#include <vector>

namespace qim_app_shared::languages {

/// Each argument in order replaces the first "{}" left; extra arguments
/// change nothing, and a pattern short of placeholders keeps what it has.
std::string fill_placeholders(std::string_view pattern, const std::vector<std::string>& arguments);

}  // namespace qim_app_shared::languages
