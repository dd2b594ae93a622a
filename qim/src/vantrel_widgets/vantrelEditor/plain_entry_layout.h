#pragma once
// One visible line or block of plain text laid out again for a question about
// it (a hit, a caret, a handle): the text as shown, where control characters
// are spaces and a two-byte control becomes one byte, and the mapping back.

#include <cstdint>
#include <string>

#include "vantrelGlyph/text_layout_types.h"
#include "vantrel_widgets/vantrelEditor/visible_line.h"

namespace qim::vantrel_widgets::vantrel_editor {

class VantrelEditor;

struct EntryLayout {
  std::string raw, shown;
  vantrel_glyph::TextLayout layout;
};

/// The entry's end without its line feed.
std::uint64_t entry_text_end(const VantrelEditor& editor, const VisibleLine& entry);
/// Lays out [entry.start, end) as the soft-wrap view (`soft`) or the unwrapped view does.
EntryLayout lay_out_entry(VantrelEditor& editor, const VisibleLine& entry, std::uint64_t end, float wrap_px,
                          float font_px, float line_px, bool soft);
/// The offset in the raw text of offset `at` in the shown text, and back.
std::size_t raw_offset(std::string_view raw, std::size_t at);
std::size_t shown_offset(std::string_view raw, std::size_t at);

}  // namespace qim::vantrel_widgets::vantrel_editor
