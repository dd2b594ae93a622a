#pragma once
// An HTML document laid out for one content width, scale and wrap setting:
// container boxes placed with the box model of the supported subset, and
// every paragraph measured as one text block. Lengths are physical px, y grows
// downward from the top of the root block.

#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "vantrelGlyph/styled_spans.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/parsed_document.h"

namespace qim::vantrel_widgets::vantrel_editor {

class EditorTextEngine;

struct PlacedParagraph {
  std::shared_ptr<const editorhtml::Paragraph> paragraph;
  float x = 0, y = 0, width = 0, height = 0, scale = 1;
  bool wrap = true;
};

struct PlacedBox {
  editorhtml::ComputedStyle style;
  float left = 0, top = 0, width = 0, height = 0;
};

struct HtmlLayoutSnapshot {
  std::vector<PlacedParagraph> paragraphs;
  std::vector<PlacedBox> boxes;  // containers before their descendants
  float width = 1, scale = 1, total_height = 0;
  bool wrap = true;
  bool sorted = true;
};

/// The glyph runs of a paragraph's styled runs, for measuring and painting alike.
std::vector<vantrel_glyph::StyledRun> paragraph_glyph_runs(const editorhtml::Paragraph& paragraph);
vantrel_glyph::StyledParagraph styled_paragraph(const editorhtml::Paragraph& paragraph,
                                               std::span<const vantrel_glyph::StyledRun> runs, float width,
                                               float scale, bool wrap);

/// Places `block` and its descendants at (x, y) in `available` px; returns the height consumed, margins included.
float layout_block(HtmlLayoutSnapshot& snapshot, EditorTextEngine& engine, const editorhtml::DocumentBlock& block,
                   float x, float y, float available);
/// Lays out a whole document and works out whether its paragraphs run top to bottom.
HtmlLayoutSnapshot layout_html_document(EditorTextEngine& engine, const editorhtml::ParsedDocument& document,
                                        float width, float scale, bool wrap);
/// Paragraphs [first, end) that may intersect the band [top, bottom].
std::pair<std::size_t, std::size_t> visible_paragraph_range(const HtmlLayoutSnapshot& snapshot, float top,
                                                            float bottom);

}  // namespace qim::vantrel_widgets::vantrel_editor
