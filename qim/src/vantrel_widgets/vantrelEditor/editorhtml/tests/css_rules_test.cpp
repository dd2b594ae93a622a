/*
 * Pins down the CSS subset with small tables: how selectors are weighed, how declaration blocks
 * and rule sets are split, and which nodes a selector matches. Rule text goes through comment
 * removal before it is parsed, and a selector is cut into words before it is matched against a
 * tree built from real markup. Matching also draws on a budget that the caller owns.
 */
#include "vantrel_widgets/vantrelEditor/editorhtml/css/css_rules.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/css/selector_match.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/parser/html_tree.h"

#include <gtest/gtest.h>

namespace qim::vantrel_widgets::vantrel_editor::editorhtml::css {
namespace {

// An id weighs 100, a class 10 and a type name 1, so "div#a.b.c" gives 1 + 100 + 20 = 121. Spacing
// matters: "ul>li" counts 1 where "ul > li" counts 2.
TEST(CssRules, SpecificityCountsAsWritten) {
  const std::pair<std::string, unsigned> cases[] = {
      {"#main p.note", 111}, {"div#a.b.c", 121}, {"*", 0},        {":root", 0},
      {"ul>li", 1},          {"ul > li", 2},     {"\u00E9t\u00E9", 1}, {".a .b", 20},
  };
  for (const auto& [selector, want] : cases) {
    SCOPED_TRACE(selector);
    EXPECT_EQ(selector_specificity(selector), want);
  }
}

// A marker with a space or capitals inside stays part of the value, while a repeated exact one is
// stripped whole. Text without a colon is dropped, but an empty property name is kept.
TEST(CssRules, DeclarationsKeepOnlyAnExactImportantMarker) {
  struct Case {
    std::string block;
    std::vector<CssDeclaration> want;
  };
  const Case cases[] = {
      {"color: red !important", {{"color", "red", true}}},
      {"color: red ! important", {{"color", "red ! important", false}}},
      {"color: red !IMPORTANT", {{"color", "red !IMPORTANT", false}}},
      {"color:red!important!important", {{"color", "red", true}}},
      {"margin:0;;padding", {{"margin", "0", false}}},
      {" COLOR : Red ; :x", {{"color", "Red", false}, {"", "x", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    EXPECT_EQ(parse_css_declarations(c.block), c.want);
  }
}

// A selector group yields one rule per selector, and a skipped @media block takes its nested rule
// with it.
TEST(CssRules, RulesFollowSelectorOrderAndDropUnsupportedOnes) {
  const auto rules = parse_css_rules(remove_css_comments(
      "/* a */ p, .note { color: red } a + b { x: y } a[href] { x: y } @media print { q { x: y } } "
      "h1 {} em { c: d /* unterminated"));
  std::vector<std::string> selectors;
  for (const auto& r : rules) selectors.push_back(r.selector);
  EXPECT_EQ(selectors, (std::vector<std::string>{"p", ".note", "h1", "em"}));
  EXPECT_EQ(rules[0].specificity, 1u);
  EXPECT_EQ(rules[1].specificity, 10u);
  EXPECT_EQ(*rules[1].declarations, (CssDeclarations{{"color", "red", false}}));
  EXPECT_TRUE(rules[2].declarations->empty());
}

TEST(CssRules, SelectorsMatchTypesClassesIdsAndCombinators) {
  const parser::HtmlTree tree =
      parser::build_html_tree("<html><div id=top><ul><li class='Note x'><p>t</p></li></ul></div></html>").tree;
  // Nodes: 1 html, 2 div, 3 ul, 4 li, 5 p.
  struct Case {
    std::string selector;
    std::size_t node;
    bool want;
  };
  const Case cases[] = {
      {"ul>li", 4, true},       {"ul > li", 4, true},   {"div > li", 4, false}, {"div li", 4, true},
      {"LI.Note", 4, true},     {"li.note", 4, false},  {"li.x.Note", 4, true}, {"#top p", 5, true},
      {"div#top > ul p", 5, true}, {"p:hover", 5, false}, {":root", 1, true},   {":root", 2, false},
      {"*", 5, true},           {"li.", 4, false},      {"> p", 5, false},      {"html > * > ul", 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selector);
    // A fresh budget per case keeps one match from using up the steps of the next.
    SelectorBudget budget{1000};
    EXPECT_EQ(selector_matches(tree, c.node, selector_words(c.selector), budget), c.want);
  }
  // With nothing left, even a selector that fits node 5 is refused.
  SelectorBudget spent{0};
  EXPECT_FALSE(selector_matches(tree, 5, selector_words("p"), spent));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml::css
