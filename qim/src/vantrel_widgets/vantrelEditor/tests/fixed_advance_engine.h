#pragma once
// A text engine in which every character is `advance` px wide and rows break
// at whole characters, so geometry expectations can be worked out by hand.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "base/utf8.h"
#include "vantrel_widgets/vantrelEditor/editor_text_engine.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {

class FixedAdvanceEngine final : public EditorTextEngine {
 public:
  explicit FixedAdvanceEngine(float advance) : advance(advance) {}
  float line_width(std::string_view text, float, float, bool) override {
    ++measured;
    return advance * static_cast<float>(utf8::char_count(text));
  }
  float wrapped_height(const vantrel_glyph::TextRequest& request) override {
    ++laid_out;
    const float per_row = std::max(std::floor(request.max_width / advance), 1.0f);
    const float chars = static_cast<float>(utf8::char_count(request.text));
    const float rows = std::max(std::ceil(chars / per_row), 1.0f);
    return rows * request.line_height;
  }
  float advance;
  int measured = 0;
  int laid_out = 0;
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
