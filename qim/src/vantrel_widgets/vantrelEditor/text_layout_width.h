#pragma once
// The width of a text as the glyph engine lays it out, measured without any
// cache (the event dialogs size their fields with it).

#include "vantrelGlyph/glyph_engine.h"
#include "vantrelGlyph/text_layout_types.h"

namespace qim::vantrel_widgets::vantrel_editor {

float text_layout_width(vantrel_glyph::GlyphEngine& engine, const vantrel_glyph::TextLayoutRequest& request);

}  // namespace qim::vantrel_widgets::vantrel_editor
