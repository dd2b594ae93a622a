// The label check tells a run that fits its box from one cut bare, one cut
// with a closing ellipsis and a wrapping one whose word is wider than its box;
// a label whose last cluster's marks stand on its box's right edge fits, in
// each alignment, as every glyph of it is drawn.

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
  // "Mark all read" in Hindi: its last cluster's vowel sign and nasal mark
  // have no advance and are drawn over the letter before them.
  const std::string marked_end = "सभी को पढ़ा गया मार्क करें";
  const float marked_width = vw::text_line_width(marked_end, kFont, kLine, {});
  vw::TextStyleBytes wraps{}, centred{}, right{};
  wraps[vw::kWrapByte] = 3;
  centred[vw::kAlignByte] = 2;
  right[vw::kAlignByte] = 1;
  struct Case {
    const char* name;
    std::string text;
    float box_px;
    vw::TextStyleBytes style;
    bool cut, marked;
    bool right_edge_on_a_pixel = false;  // else the box is centred in the window
  } cases[] = {
      {"fits", label, natural + 4.0f, {}, false, false},
      {"fits to rounding", label, natural - 1.0f, {}, false, false},
      {"cut bare", label, natural * 0.6f, {}, true, false},
      {"cut with an ellipsis", "Alle als gelese...", natural, {}, true, true},
      {"wraps whole words", label, natural * 0.6f, wraps, false, false},
      {"a word wider than its box", "Benachrichtigungseinstellungen", 60.0f, wraps, true, false},
      {"marks on the right edge", marked_end, marked_width, {}, false, false, true},
      {"marks on the right edge, centred", marked_end, marked_width, centred, false, false, true},
      {"marks on the right edge, right aligned", marked_end, marked_width, right, false, false, true},
      {"marks a little past the right edge", marked_end, marked_width - 0.2f, {}, false, false, true},
      {"marked text cut bare", marked_end, marked_width * 0.6f, {}, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The box's right edge on the window's 510th pixel, or its centre on the window's centre.
    const float centre = c.right_edge_on_a_pixel ? (510.0f - c.box_px / 2) / kPxPerUnit - 1.0f : 0.0f;
    std::vector<vw::TextPrimitive> runs{
        vw::text_run(c.text, vw::Rect{centre, 0, c.box_px / kPxPerUnit, 0.1f}, kFont, kLine, 0xff000000u, c.style)};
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
