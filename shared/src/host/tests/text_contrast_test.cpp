// The contrast check reads what is truly drawn beneath a text: a light text
// planted on a light fill is found, a dark one is not; a text over a
// gradient is measured against the part of it beneath its glyphs; large
// text needs less contrast than body text, and a text drawn half
// see-through is measured as it reaches the eye. A pale text is found in the
// letters of every language the app speaks.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/tests/text_contrast.h"
#include "languages/language.h"
#include "languages/translate.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"

namespace qim_app_shared::host::testing {
namespace {
namespace text_contrast {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;

constexpr std::uint32_t kW = 240, kH = 120;

/// A fill running from `left` to `right` across the box, with one line of
/// text over it.
struct Look {
  std::uint32_t left, right, text;
  float font_px;
  std::string words = "Wednesday, 28 December";
};
class Sample final : public vw::VantrelWidget {
 public:
  explicit Sample(const Look& look)
      : m_left(look.left), m_right(look.right), m_text(look.text), m_font(look.font_px), m_words(look.words) {}
  vw::WidgetTypeId type_id() const override { return vw::widget_type_id("tests::ContrastSample"); }
  vw::WidgetClass widget_class() const override { return vw::WidgetClass::Leaf; }
  std::string_view type_name() const override { return "tests::ContrastSample"; }
  void render(vw::DisplayList& out, const vw::Rect& local, const vw::LayoutContext&) override {
    vw::DisplayList fill;
    const auto l = qim::vantrel_icon::colour_unpack_linear(m_left), r = qim::vantrel_icon::colour_unpack_linear(m_right);
    const auto base = static_cast<std::uint16_t>(fill.vertices.size());
    for (const auto& [x, y, c] : {std::tuple{-local.width / 2, -local.height / 2, l}, std::tuple{local.width / 2, -local.height / 2, r},
                                  std::tuple{local.width / 2, local.height / 2, r}, std::tuple{-local.width / 2, local.height / 2, l}}) {
      vw::QuadVertex v;
      v.x = x;
      v.y = y;
      v.colour = c;
      fill.vertices.push_back(v);
    }
    for (int i : {0, 1, 2, 0, 2, 3}) fill.indices.push_back(static_cast<std::uint16_t>(base + i));
    vw::push_nested(out, std::move(fill), local, 2, true);
    // In a layer of its own, as labels draw their text: over the fill and
    // inside it, so that no letter standing at its box's edge (a consonant
    // with no side bearing, a vowel sign over the headline) meets the
    // fill's own soft edge.
    vw::DisplayList text;
    vw::paint_text_layout(text,
                          vw::text_run(m_words, vw::Rect{0, 0, local.width * 0.9f, local.height * 0.5f}, m_font,
                                       m_font * 1.3f, m_text),
                          std::nullopt);
    vw::push_nested(out, std::move(text), local, 1, true);
  }

 private:
  std::uint32_t m_left, m_right, m_text;
  float m_font;
  std::string m_words;
};

std::vector<FaintText> faint_in(SceneContrast& contrast, const Look& look) {
  auto c = vc::controller_new({kW, kH, 1});
  vc::controller_insert_widget(*c, std::nullopt, vw::Rect{0, 0, 1.8f, 1.0f}, {}, std::make_unique<Sample>(look));
  vc::controller_ensure_layout(*c);
  return contrast.faint_texts(vc::controller_build_scene(*c), {0, 0, 0}, 1.0f, [](const auto&) { return true; });
}

TEST(TextContrast, TextIsMeasuredAgainstThePixelsBeneathItsGlyphs) {
  namespace vt = qim::vantrel_theme;
  SceneContrast contrast(kW, kH);
  ASSERT_TRUE(contrast.ready());
  const std::uint32_t white = vt::pack_rgba(0xff, 0xff, 0xff), ink = vt::pack_rgba(0x22, 0x2a, 0x36);
  const std::uint32_t pale = vt::pack_rgba(0xc8, 0xcc, 0xd2), grey = vt::pack_rgba(0x8a, 0x8a, 0x8a);
  struct Case {
    const char* name;
    Look look;
    bool faint;
  } cases[] = {
      {"dark text on white", {white, white, ink, 14}, false},
      {"light text planted on white", {white, white, pale, 14}, true},
      {"dark text on a gradient that starts dark", {vt::pack_rgba(0x30, 0x30, 0x30), white, ink, 14}, true},
      {"dark text on a gradient that stays light", {vt::pack_rgba(0xd8, 0xd8, 0xd8), white, ink, 14}, false},
      {"white body text on grey", {grey, grey, white, 14}, true},
      {"white large text on grey", {grey, grey, white, 28}, false},
      {"dark text drawn faint", {white, white, vt::pack_rgba(0x22, 0x2a, 0x36, 0x40), 14}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto faint = faint_in(contrast, c.look);
    ASSERT_EQ(faint.size(), c.faint ? 1u : 0u);
    if (!c.faint) continue;
    EXPECT_EQ(faint[0].text, "Wednesday, 28 December");
    EXPECT_LT(faint[0].ratio, faint[0].needs);
  }
}

// The walk over the pages in each language relies on the glyphs of every
// script being found under their run: a pale text planted on white is found
// in each language's own words, and the same words in the body text's ink are not.
TEST(TextContrast, APaleTextIsFoundInEveryLanguage) {
  namespace vt = qim::vantrel_theme;
  namespace lang = qim_app_shared::languages;
  SceneContrast contrast(kW, kH);
  ASSERT_TRUE(contrast.ready());
  const std::uint32_t white = vt::pack_rgba(0xff, 0xff, 0xff), ink = vt::pack_rgba(0x22, 0x2a, 0x36);
  const std::uint32_t pale = vt::pack_rgba(0xc8, 0xcc, 0xd2);
  for (int i = 0; i < lang::kLanguageCount; ++i) {
    const std::string words(lang::translate(*lang::language_from_index(i), texts::calendar::no_events));
    SCOPED_TRACE(words);
    const auto faint = faint_in(contrast, {white, white, pale, 14, words});
    ASSERT_EQ(faint.size(), 1u);
    EXPECT_EQ(faint[0].text, words);
    EXPECT_LT(faint[0].ratio, faint[0].needs);
    EXPECT_TRUE(faint_in(contrast, {white, white, ink, 14, words}).empty());
  }
}

}  // namespace text_contrast
}  // namespace
}  // namespace qim_app_shared::host::testing
