#pragma once
// Cutting a label's text to its first characters or words.

#include <cstdint>
#include <string>
#include <string_view>

namespace qim::vantrel_widgets::vantrel_label {

enum class Truncation : std::uint8_t { None = 0, Characters = 1, Words = 2 };

/// The text as shown: the first `count` code points or words; a cut text loses
/// trailing white space and, with `ellipsis`, trailing full stops before "..." is added.
std::string shown_text(std::string_view text, Truncation truncation, std::uint64_t count, bool ellipsis);

}  // namespace qim::vantrel_widgets::vantrel_label
