#include "vantrel_widgets/vantrelEditor/editor_text_engine.h"

#include <algorithm>

#include "vantrelGlyph/text_measure.h"
#include "vantrel_widgets/vantrelText/text_request.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

// Unwrapped measurements use a wide but finite box so the cache key stays a plain float.
constexpr float kMeasureWidth = 32768.0f;

class GlyphTextEngine final : public EditorTextEngine {
 public:
  float line_width(std::string_view text, float font_px, float line_px, bool monospace) override {
    return vantrel_glyph::text_measure(plain_text_request(text, kMeasureWidth, font_px, line_px, monospace, 0));
  }
  Size wrapped_size(const vantrel_glyph::TextRequest& request) override {
    Size size;
    vantrel_glyph::text_measure_with(request, [&](const vantrel_glyph::TextLayout& layout) {
      size = Size{layout.width, layout.height, layout.lines.size()};
    });
    return size;
  }
  vantrel_glyph::TextLayout text_layout(const vantrel_glyph::TextRequest& request) override {
    return layout_editor_text(request);
  }
};

}  // namespace

std::shared_ptr<EditorTextEngine> glyph_text_engine() {
  static const std::shared_ptr<EditorTextEngine> engine = std::make_shared<GlyphTextEngine>();
  return engine;
}

vantrel_glyph::TextRequest plain_text_request(std::string_view text, float wrap_px, float font_px, float line_px,
                                              bool monospace, std::uint8_t wrap_mode) {
  vantrel_glyph::TextRequest r;
  r.text = text;
  r.max_width = std::max(wrap_px, 1.0f);
  r.font_size = std::max(font_px, 1.0f);
  r.line_height = std::max(line_px, r.font_size);
  r.max_height = r.line_height;
  r.unbounded_height = true;
  r.family = monospace ? vantrel_glyph::FontFamily::Monospace : vantrel_glyph::FontFamily::Sans;
  r.wrap = static_cast<vantrel_glyph::TextWrap>(std::min<std::uint8_t>(wrap_mode, 3));
  return r;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
