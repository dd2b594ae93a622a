#pragma once
// What the line-number gutter shows beside each visible line: its 1-based
// number padded to the width of the largest one, and its size in kilobytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace qim::vantrel_widgets::vantrel_editor {

class VantrelEditor;

/// `line` + 1 right-aligned in `digits` characters.
std::string gutter_line_number(std::uint64_t line, std::size_t digits);
/// "1.5KB" below 10 KB, "10KB" from there on; none for an empty line.
std::optional<std::string> gutter_size_label(std::uint64_t bytes);
/// Bytes of `line` up to one before the next line's start (to the text end for the last line).
std::uint64_t line_size_bytes(const VantrelEditor& editor, std::uint64_t line);

}  // namespace qim::vantrel_widgets::vantrel_editor
