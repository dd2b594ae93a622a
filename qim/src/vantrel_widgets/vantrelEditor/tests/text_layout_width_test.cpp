/*
 * Measures texts with the shared glyph engine and checks how the widths relate instead of exact
 * values, which depend on the font.
 */
#include "vantrel_widgets/vantrelEditor/text_layout_width.h"

#include <gtest/gtest.h>

#include "vantrelGlyph/tests/plain_request.h"
#include "vantrelGlyph/tests/test_engine.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

TEST(TextLayoutWidth, GrowsWithTheTextAndItsSize) {
  auto& engine = vantrel_glyph::testing::shared_engine();
  const float empty = text_layout_width(engine, vantrel_glyph::testing::plain(""));
  const float short_text = text_layout_width(engine, vantrel_glyph::testing::plain("ab"));
  const float long_text = text_layout_width(engine, vantrel_glyph::testing::plain("abab"));
  auto big = vantrel_glyph::testing::plain("ab");
  big.font_size = 32;
  EXPECT_EQ(empty, 0.0f);
  EXPECT_GT(short_text, 0.0f);
  // Twice the text should be twice as wide; the tolerance of 1 leaves room for rounding and for
  // spacing where the halves meet.
  EXPECT_NEAR(long_text, 2 * short_text, 1.0f);
  EXPECT_NEAR(text_layout_width(engine, big), 2 * short_text, 1.0f);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor
