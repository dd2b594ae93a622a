#pragma once
// A text engine in which every character is `advance` px wide and rows break
// at whole characters, so geometry expectations can be worked out by hand.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>

#include "base/utf8.h"
#include "vantrel_widgets/vantrelEditor/editor_text_engine.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {

class FixedAdvanceEngine final : public EditorTextEngine {
 public:
  explicit FixedAdvanceEngine(float advance) : advance(advance) {}
  float line_width(std::string_view text, float, float, bool) override {
    return advance * static_cast<float>(utf8::char_count(text));
  }
  Size wrapped_size(const vantrel_glyph::TextRequest& request) override {
    const vantrel_glyph::TextLayout layout = lay_out(request);
    return Size{layout.width, layout.height, layout.lines.size()};
  }
  vantrel_glyph::TextLayout text_layout(const vantrel_glyph::TextRequest& request) override {
    ++layouts;
    return lay_out(request);
  }
  // One glyph per character; a row ends where the next character would pass the wrap width.
  vantrel_glyph::TextLayout lay_out(const vantrel_glyph::TextRequest& request) {
    vantrel_glyph::TextLayout layout;
    const bool wraps = request.wrap != vantrel_glyph::TextWrap::None;
    const std::size_t per_row =
        wraps ? static_cast<std::size_t>(std::max(std::floor(request.max_width / advance), 1.0f)) : SIZE_MAX;
    std::size_t i = 0, col = 0;
    auto open_line = [&](std::size_t at) {
      vantrel_glyph::TextLine line;
      line.text_start = line.text_end = at;
      line.glyph_start = line.glyph_end = layout.glyphs.size();
      line.top = static_cast<float>(layout.lines.size()) * request.line_height;
      line.height = request.line_height;
      line.baseline = line.top + request.font_size;
      layout.lines.push_back(line);
    };
    open_line(0);
    while (i < request.text.size()) {
      std::size_t next = i;
      utf8::decode(request.text, next);
      const std::size_t len = std::max<std::size_t>(next - i, 1);
      if (col == per_row) {
        open_line(i);
        col = 0;
      }
      vantrel_glyph::GlyphPlacement g;
      g.text_start = static_cast<std::uint32_t>(i);
      g.text_end = static_cast<std::uint32_t>(i + len);
      g.x = g.draw_x = static_cast<float>(col) * advance;
      g.advance = advance;
      layout.glyphs.push_back(g);
      auto& line = layout.lines.back();
      line.text_end = i + len;
      line.glyph_end = layout.glyphs.size();
      line.width = static_cast<float>(col + 1) * advance;
      layout.width = std::max(layout.width, line.width);
      i += len;
      ++col;
    }
    layout.height = static_cast<float>(layout.lines.size()) * request.line_height;
    return layout;
  }
  float advance;
  std::size_t layouts = 0;  // whole layouts asked for (measuring not counted)
};

/// A clock the test moves by hand.
struct ManualClock {
  Instant at{std::chrono::seconds(1000)};
  void advance(std::chrono::milliseconds d) { at += d; }
};

/// Points `editor` at a fixed-advance engine and a manual clock.
inline std::shared_ptr<FixedAdvanceEngine> use_fixed_engine(VantrelEditor& editor, ManualClock& clock,
                                                            float advance = 10.0f) {
  auto engine = std::make_shared<FixedAdvanceEngine>(advance);
  editor.text_engine = engine;
  editor.clock = [&clock] { return clock.at; };
  editor.caret_epoch = clock.at;
  return engine;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
