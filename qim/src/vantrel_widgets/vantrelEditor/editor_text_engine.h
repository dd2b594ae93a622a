#pragma once
// The one place the editor's layout code asks how large a text is. Every
// measurement of the view goes through it, so measuring, wrapping and hit
// testing agree; the glyph engine's shared cache answers in the application.

#include <memory>
#include <string_view>

#include "vantrelGlyph/text_layout_types.h"

namespace qim::vantrel_widgets::vantrel_editor {

class EditorTextEngine {
 public:
  virtual ~EditorTextEngine() = default;
  /// Width in px of `text` on one unwrapped line.
  virtual float line_width(std::string_view text, float font_px, float line_px, bool monospace) = 0;
  struct Size {
    float width = 0, height = 0;
    std::size_t rows = 0;
  };
  /// Size in px and row count of a request laid out at its wrap width (unbounded height).
  virtual Size wrapped_size(const vantrel_glyph::TextRequest& request) = 0;
  /// The whole layout (lines and glyphs), for caret, selection and hit testing.
  virtual vantrel_glyph::TextLayout text_layout(const vantrel_glyph::TextRequest& request) = 0;
};

/// The engine backed by the process-wide text layout cache.
std::shared_ptr<EditorTextEngine> glyph_text_engine();

/// The request the editor uses for one line of plain text.
vantrel_glyph::TextRequest plain_text_request(std::string_view text, float wrap_px, float font_px, float line_px,
                                              bool monospace, std::uint8_t wrap_mode);

}  // namespace qim::vantrel_widgets::vantrel_editor
