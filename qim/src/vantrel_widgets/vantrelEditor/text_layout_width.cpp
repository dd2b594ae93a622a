/*
 * Lays the request out into a fresh local TextLayout on each call and returns only its width,
 * dropping the rest.
 */
#include "vantrel_widgets/vantrelEditor/text_layout_width.h"

#include "vantrelGlyph/text_layout.h"

namespace qim::vantrel_widgets::vantrel_editor {

float text_layout_width(vantrel_glyph::GlyphEngine& engine, const vantrel_glyph::TextLayoutRequest& request) {
  vantrel_glyph::TextLayout layout;
  vantrel_glyph::glyph_layout_text(layout, engine, request);
  return layout.width;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
