// The label check tells a run that fits its box from one cut bare, one cut
// with a closing ellipsis and a wrapping one whose word is wider than its box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/tests/label_fit.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelText/text_request.h"

namespace qim_app_shared::host::testing {
namespace {

namespace vw = qim::vantrel_widgets;

TEST(LabelFit, APlantedCutLabelIsFoundAndAFittingOneIsNot) {
  constexpr float kPxPerUnit = 500.0f;  // a window 1000 px wide
  constexpr float kFont = 14.0f, kLine = 20.0f;
  const std::string label = "Alle als gelesen markieren";
  const float natural = vw::text_line_width(label, kFont, kLine, {});
  vw::TextStyleBytes wraps{};
  wraps[vw::kWrapByte] = 3;
  struct Case {
    const char* name;
    std::string text;
    float box_px;
    vw::TextStyleBytes style;
    bool cut, marked;
  } cases[] = {
      {"fits", label, natural + 4.0f, {}, false, false},
      {"fits to rounding", label, natural - 1.0f, {}, false, false},
      {"cut bare", label, natural * 0.6f, {}, true, false},
      {"cut with an ellipsis", "Alle als gelese...", natural, {}, true, true},
      {"wraps whole words", label, natural * 0.6f, wraps, false, false},
      {"a word wider than its box", "Benachrichtigungseinstellungen", 60.0f, wraps, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<vw::TextPrimitive> runs{
        vw::text_run(c.text, vw::Rect{0, 0, c.box_px / kPxPerUnit, 0.1f}, kFont, kLine, 0xff000000u, c.style)};
    const auto cut = cut_texts(runs, kPxPerUnit);
    ASSERT_EQ(cut.size(), c.cut ? 1u : 0u);
    if (!c.cut) continue;
    EXPECT_EQ(cut[0].text, c.text);
    EXPECT_EQ(cut[0].marked, c.marked);
    EXPECT_NEAR(cut[0].given, c.box_px, 0.01f);
  }
}

}  // namespace
}  // namespace qim_app_shared::host::testing
