/*
 * Formats line numbers and sizes for the gutter and works out a line's size from the byte offsets
 * in the editor's rope.
 */
#include "vantrel_widgets/vantrelEditor/gutter_labels.h"

#include <cmath>
#include <cstdio>

#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {

std::string gutter_line_number(std::uint64_t line, std::size_t digits) {
  std::string n = std::to_string(line + 1);
  if (n.size() < digits) n.insert(0, digits - n.size(), ' ');
  return n;
}

std::optional<std::string> gutter_size_label(std::uint64_t bytes) {
  if (bytes == 0) return std::nullopt;
  const double kb = static_cast<double>(bytes) / 1024.0;
  char buf[32];
  // Rounding first sends halves upwards: 10752 bytes are 10.5 KB and show as "11KB", where the
  // format alone would commonly give 10.
  if (kb < 10.0) std::snprintf(buf, sizeof buf, "%.1fKB", kb);
  else std::snprintf(buf, sizeof buf, "%.0fKB", std::round(kb));
  return std::string(buf);
}

std::uint64_t line_size_bytes(const VantrelEditor& editor, std::uint64_t line) {
  const std::size_t len = editor.rope.byte_len();
  // Clamping to the text length keeps the unsigned subtraction below from wrapping.
  const std::size_t start = std::min(editor.rope.line_to_byte(line), len);
  if (line >= editor.rope.line_break_count()) return len - start;
  return editor.rope.line_to_byte(line + 1) - 1 - start;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
