#pragma once
// The HTML layout as the editor uses it: rebuilt only when width, scale or
// wrap change, keeping the text at the top of the view across a rebuild, and
// the point and caret queries on a laid-out document.

#include <memory>
#include <optional>
#include <vector>

#include "vantrel_widgets/vantrelEditor/html_layout.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_editor {

class VantrelEditor;
class EditorTextEngine;

struct CaretGeometry {
  bool found = false;
  float x = 0, y = 0, width = 0, height = 0;
};

/// `content` is the text rectangle (window units); updates the scroll bookkeeping.
std::shared_ptr<const HtmlLayoutSnapshot> ensure_html_layout(VantrelEditor& editor, const Rect& content,
                                                             const LayoutContext& viewport);
std::optional<std::size_t> html_offset_at_point(EditorTextEngine& engine, const HtmlLayoutSnapshot& snapshot, float x,
                                                float y);
/// A placed paragraph laid out as it is painted, for carets, selections and hits.
vantrel_glyph::TextLayout paragraph_layout(EditorTextEngine& engine, const PlacedParagraph& paragraph);
CaretGeometry html_caret_geometry(EditorTextEngine& engine, const HtmlLayoutSnapshot& snapshot, std::size_t offset);

/// A rectangle in document px (y down from the document top).
struct DocumentBox {
  float x = 0, y = 0, width = 0, height = 0;
};
/// The boxes covering the document bytes [from, to) within paragraphs [first, end).
std::vector<DocumentBox> html_selection_boxes(EditorTextEngine& engine, const HtmlLayoutSnapshot& snapshot,
                                              std::size_t first, std::size_t end, std::uint64_t from, std::uint64_t to);

}  // namespace qim::vantrel_widgets::vantrel_editor
