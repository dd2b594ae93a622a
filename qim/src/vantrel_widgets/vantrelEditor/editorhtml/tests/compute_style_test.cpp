/*
 * Checks computed styles on small HTML fragments, and the length and colour parsers directly. The
 * style cases go through style_of, which runs the real tree builder and rule parser before
 * computing one element. Tables hold the cases, and SCOPED_TRACE names the failing input.
 */
#include "vantrel_widgets/vantrelEditor/editorhtml/css/compute_style.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/css/css_values.h"

#include <gtest/gtest.h>

#include <functional>

namespace qim::vantrel_widgets::vantrel_editor::editorhtml::css {
namespace {

// The style of the first element of `body` (under a parent of `parent_size` px).
ComputedStyle style_of(const std::string& body, const std::string& style_text = "", float parent_size = 16) {
  const parser::HtmlTreeParse parse = parser::build_html_tree(body);
  // Rules come only from the argument; text of a "style" element in the body is not used.
  const auto rules = parse_css_rules(style_text);
  StyleSheet sheet{parse.tree, rules, {1000}};
  ComputedStyle parent;
  parent.font_size = parent_size;
  // Node 0 is "#document", so 1 is the first node read. The body must therefore begin with the tag
  // under test, without text before it.
  return compute_style(parent, sheet, 1);
}

TEST(ComputeStyle, TagDefaultsAndDeclarations) {
  using Check = std::function<void(const ComputedStyle&)>;
  struct Case {
    std::string body;
    float parent_size;
    // Each case looks at different fields, so it brings its own check instead of one expected
    // value.
    Check check;
  };
  const Case cases[] = {
      {"<h1>", 16, [](const ComputedStyle& s) {
         // Twice the parent's 16 px. The factor applies to the parent size: at 400 px the result
         // would be 800, and a case below expects the limit of 512.
         EXPECT_EQ(s.font_size, 32.0f);
         EXPECT_EQ(s.font_weight, CssFontWeight::Bold);
         // Written as the same float product so that exact equality holds; the decimal 21.44 in
         // the next check needs the tolerance of EXPECT_FLOAT_EQ.
         EXPECT_EQ(s.margin, (BoxEdges{0.67f * 32.0f, 0, 0.67f * 32.0f, 0}));
         EXPECT_FLOAT_EQ(s.margin.top, 21.44f);
       }},
      {"<p style='font-size: 20px'>", 16, [](const ComputedStyle& s) { EXPECT_EQ(s.margin.top, 20.0f); }},
      {"<h2 style='font-size: 20px'>", 16, [](const ComputedStyle& s) {
         EXPECT_EQ(s.font_size, 20.0f);
         // The heading's margin comes from its default size, 1.5 × 16 = 24, and not from the
         // declared 20 px. The "p" case above differs: there the margin follows the declared size.
         EXPECT_EQ(s.margin.bottom, 0.67f * 24.0f);
       }},
      {"<p style='font-size: 2em'>", 10, [](const ComputedStyle& s) { EXPECT_EQ(s.font_size, 20.0f); }},
      {"<p style='font-size: 200%'>", 10, [](const ComputedStyle& s) { EXPECT_EQ(s.font_size, 20.0f); }},
      {"<p style='font-size: 0'>", 10, [](const ComputedStyle& s) { EXPECT_EQ(s.font_size, 1.0f); }},
      {"<p style='font-size: 1000px'>", 10, [](const ComputedStyle& s) { EXPECT_EQ(s.font_size, 512.0f); }},
      {"<h1>", 400, [](const ComputedStyle& s) { EXPECT_EQ(s.font_size, 512.0f); }},
      {"<p style='width: 50%; max-width: 2em; font-size: 14px'>", 16, [](const ComputedStyle& s) {
         EXPECT_EQ(s.width, (StyleLength{LengthUnit::Percent, 50}));
         // 2 em is 2 × 14 = 28 although font-size is declared last, so the font size has to be
         // settled before other lengths are resolved.
         EXPECT_EQ(s.max_width, (StyleLength{LengthUnit::Px, 28}));
       }},
      {"<p style='width: 5px; width: auto'>", 16, [](const ComputedStyle& s) { EXPECT_EQ(s.width.unit, LengthUnit::None); }},
      {"<div style='margin: 0 auto'>", 16, [](const ComputedStyle& s) {
         // "auto" leaves the edge at 0 and is recorded only in the two flags.
         EXPECT_EQ(s.margin, (BoxEdges{}));
         EXPECT_TRUE(s.margin_left_auto && s.margin_right_auto);
       }},
      {"<div style='margin: 1px 2px 3px'>", 16, [](const ComputedStyle& s) { EXPECT_EQ(s.margin, (BoxEdges{1, 2, 3, 2})); }},
      {"<div style='margin: 1px foo'>", 16, [](const ComputedStyle& s) { EXPECT_EQ(s.margin, (BoxEdges{})); }},
      {"<div style='padding: -5px; margin-left: -5px; padding-top: 50%'>", 10, [](const ComputedStyle& s) {
         // The negative padding is refused and leaves 0, while 50% becomes 5, half of the parent's
         // 10 px font size.
         EXPECT_EQ(s.padding, (BoxEdges{5, 0, 0, 0}));
         // Margins, unlike padding, accept negative values.
         EXPECT_EQ(s.margin.left, -5.0f);
       }},
      {"<div style='line-height: 1.5'>", 16, [](const ComputedStyle& s) { EXPECT_EQ(s.line_height, (StyleLength{LengthUnit::Percent, 150})); }},
      {"<div style='line-height: 24px; line-height: 0; line-height: normal'>", 16,
       [](const ComputedStyle& s) { EXPECT_EQ(s.line_height, (StyleLength{LengthUnit::Px, 24})); }},
      {"<div style='color: #F00; background: #00ff0080'>", 16, [](const ComputedStyle& s) {
         // Each short hexadecimal digit is doubled, so F00 reads as FF 00 00, and a missing alpha
         // means 255.
         EXPECT_EQ(s.colour, rgba(255, 0, 0, 255));
         // The last pair is the alpha: 0x80 is 128. The comparison also fails if no background was
         // set.
         EXPECT_EQ(s.background, rgba(0, 255, 0, 128));
       }},
      {"<div style='color: rgb(1,2,3); color: orange'>", 16, [](const ComputedStyle& s) { EXPECT_EQ(s.colour, kOpaqueBlack); }},
      {"<b style='font-weight: 500'>", 16, [](const ComputedStyle& s) { EXPECT_EQ(s.font_weight, CssFontWeight::Normal); }},
      {"<b style='font-weight: BOLD'>", 16, [](const ComputedStyle& s) { EXPECT_EQ(s.font_weight, CssFontWeight::Normal); }},
      {"<span style=\"font-family: Georgia, 'Courier New', monospace\">", 16, [](const ComputedStyle& s) { EXPECT_TRUE(s.monospace); }},
      {"<code style='font-family: Georgia, serif'>", 16, [](const ComputedStyle& s) { EXPECT_TRUE(s.monospace); }},
      {"<span style='text-decoration: underline overline'>", 16, [](const ComputedStyle& s) { EXPECT_TRUE(s.underline); }},
      {"<a style='text-decoration: none'>", 16, [](const ComputedStyle& s) { EXPECT_FALSE(s.underline); }},
      {"<span style='display: block'>", 16, [](const ComputedStyle& s) { EXPECT_EQ(s.display, CssDisplay::Block); }},
      {"<p style='display: flex; display: NONE'>", 16, [](const ComputedStyle& s) { EXPECT_EQ(s.display, CssDisplay::Block); }},
      {"<div style='COLOR: RED'>", 16, [](const ComputedStyle& s) { EXPECT_EQ(s.colour, rgba(255, 0, 0, 255)); }},
      {"<div style='border: 1px solid #ccc; border-radius: -2px'>", 16, [](const ComputedStyle& s) {
         EXPECT_EQ(s.border_width, 1.0f);
         EXPECT_EQ(s.border_colour, rgba(0xcc, 0xcc, 0xcc, 255));
         // A negative radius is refused, which leaves the default of 0.
         EXPECT_EQ(s.border_radius, 0.0f);
       }},
      {"<pre>", 16, [](const ComputedStyle& s) { EXPECT_TRUE(s.preserve_whitespace && s.no_wrap && s.monospace); }},
      {"<averyverylongname>", 16, [](const ComputedStyle& s) { EXPECT_EQ(s.display, CssDisplay::Inline); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // With no rules passed, only tag defaults, the parent's values and the style attribute take
    // part.
    c.check(style_of(c.body, "", c.parent_size));
  }
}

TEST(ComputeStyle, CascadeOrdersImportanceSpecificityAndOrder) {
  struct Case {
    std::string body, rules;
    RgbaColour want;
  };
  // The named green has 128 in its middle byte, not 255.
  const RgbaColour red = rgba(255, 0, 0, 255), blue = rgba(0, 0, 255, 255), green = rgba(0, 128, 0, 255);
  // In the second case the less specific "p" wins through !important. The style attribute beats a
  // class rule in the third case but loses to an important rule in the fourth. The last two have
  // equal specificity, so the later declaration wins, whether it stands in a second rule or in the
  // same block.
  const Case cases[] = {
      {"<p class=x>", "p { color: red } .x { color: blue }", blue},
      {"<p class=x>", ".x { color: blue } p { color: red !important }", red},
      {"<p class=x style='color: green'>", "p { color: red } .x { color: blue }", green},
      {"<p class=x style='color: green'>", "p { color: red !important }", red},
      {"<p>", "p { color: red } p { color: blue }", blue},
      {"<p>", "p { color: blue; color: red }", red},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rules);
    EXPECT_EQ(style_of(c.body, c.rules).colour, c.want);
  }
}

TEST(ComputeStyle, LengthsAndColours) {
  // Empty braces mean unit None, an invalid text: a space before the unit or an upper-case unit is
  // enough. Points convert at 96/72, so 3pt is 4 px. "rem" counts from 16, giving 1.5 × 16 = 24,
  // while "em" uses the base passed below, giving 2 × 10 = 20. In "-1.5e1%" the "e" is an
  // exponent.
  const std::pair<std::string, StyleLength> lengths[] = {
      {"12 px", {}}, {"12PX", {}}, {"1cm", {}}, {"2vw", {}}, {"inf", {}}, {"nan", {}}, {"+-3px", {}}, {"", {}},
      {"3pt", {LengthUnit::Px, 4}}, {"1.5rem", {LengthUnit::Px, 24}}, {"+2em", {LengthUnit::Px, 20}},
      {"12pxpx", {LengthUnit::Px, 12}}, {"-1.5e1%", {LengthUnit::Percent, -15}}, {"7", {LengthUnit::Px, 7}},
  };
  for (const auto& [text, want] : lengths) {
    SCOPED_TRACE(text);
    // Two lengths of unit None are equal whatever their values, so for invalid texts only the unit
    // is checked.
    EXPECT_EQ(parse_css_length(text, 10), want);
  }
  // Outer spaces and letter case do not matter. Four digits carry alpha last, so "#1234" ends in
  // 0x44, and five digits fit no form. In "#+f0000" the pair "+f" reads as 15. "transparent" is a
  // valid colour of value 0, which differs from nullopt, no colour at all.
  const std::pair<std::string, std::optional<RgbaColour>> colours[] = {
      {" #AbC ", rgba(0xaa, 0xbb, 0xcc, 255)}, {"#1234", rgba(0x11, 0x22, 0x33, 0x44)},
      {"#+f0000", rgba(15, 0, 0, 255)},        {"#12345", std::nullopt},
      {"#gg0000", std::nullopt},              {"transparent", 0u},
      {"GREY", rgba(128, 128, 128, 255)},      {"orange", std::nullopt},
  };
  for (const auto& [text, want] : colours) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse_css_colour(text), want);
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml::css
