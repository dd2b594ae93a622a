#pragma once
// Addresses written in plain text: tokens on one line that start with
// "https://", "http://", "ftp://" or "www." where no other token runs into
// them, ending before trailing punctuation, or at the closing quote when the
// address is quoted.

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace qim::vantrel_widgets::vantrel_editor {

/// Every address in `line` (one line, no line feed), as byte ranges in order.
std::vector<std::pair<std::size_t, std::size_t>> detect_url_ranges(std::string_view line);

}  // namespace qim::vantrel_widgets::vantrel_editor
