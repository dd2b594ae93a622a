#pragma once
// Unicode White_Space handling for the HTML and CSS reader: trimming one side,
// finding the first space and splitting into words.

#include <string>
#include <string_view>
#include <vector>

namespace qim::vantrel_widgets::vantrel_editor::editorhtml {

std::string_view trim_start_space(std::string_view s);
std::string_view trim_end_space(std::string_view s);
/// Byte offset of the first white-space character, or npos; `length` receives its byte length.
std::size_t find_space(std::string_view s, std::size_t& length);
/// The non-empty words of `text`, split at white space.
std::vector<std::string_view> split_on_whitespace(std::string_view text);

}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml
