/*
 * Draws parsed trees as short strings and compares them with the expected picture for both tidy
 * and broken markup. A second test measures the limits on depth, attributes, nodes and collected
 * style text. The tree is a flat list in which parents and children are indices, with the root at
 * 0.
 */
#include "vantrel_widgets/vantrelEditor/editorhtml/parser/html_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace qim::vantrel_widgets::vantrel_editor::editorhtml::parser {
namespace {

// A compact picture of a subtree: text nodes quoted, elements with their
// attributes and children in brackets.
std::string dump(const HtmlTree& tree, std::size_t node) {
  const HtmlNode& n = tree[node];
  if (n.name == "#text") return "'" + n.text + "'";
  // The root adds neither a name nor brackets, so a picture starts with its children.
  std::string out = node == 0 ? "" : n.name;
  for (const auto& [k, v] : n.attributes) out += " " + k + "=" + v;
  if (n.children.empty()) return out;
  out += node == 0 ? "" : "[";
  for (std::size_t i = 0; i < n.children.size(); ++i) {
    out += (i ? " " : "") + dump(tree, n.children[i]);
    // The walk also checks that each child's back link agrees with the list it was found in.
    EXPECT_EQ(tree[n.children[i]].parent, node);
  }
  return out + (node == 0 ? "" : "]");
}

// The recovery cases fix some less obvious rules. A new "<p>" closes an open one only if that is
// innermost, so with a "<b>" between them it nests. A closing tag also closes what is still open
// inside its element, and one without a partner is ignored. A repeated attribute keeps the last
// value, whatever its letter case.
TEST(HtmlTree, BuildsTheTreeTheWayTheReaderReadsIt) {
  struct Case {
    std::string source, want;
  };
  const Case cases[] = {
      {"a<b>b</b>c", "'a' b['b'] 'c'"},
      {"<P>x</p>y", "p['x'] 'y'"},
      {"<p>one<p>two", "p['one'] p['two']"},
      {"<p>one<b><p>two", "p['one' b[p['two']]]"},
      {"<ul><li>a<li>b</ul>", "ul[li['a'] li['b']]"},
      {"<br/>x<img src=x>y", "br 'x' img src=x 'y'"},
      {"<div/>x", "div 'x'"},
      {"<a href='x>y'>t</a>", "a href=x>y['t']"},
      {"<a href=x title='t u' HREF=z>", "a href=z title=t u"},
      {"<input disabled>", "input disabled="},
      {"<a title=\"&lt;&amp;\">", "a title=<&"},
      {"x <y", "'x '"},
      {"x<", "'x'"},
      {"<!DOCTYPE html><?xml version='1.0'?>a", "'a'"},
      {"<!-->a<!-- b -->c", "'a' 'c'"},
      {"a<!-- never closed", "'a'"},
      {"< p>x", "'x'"},
      {"<div><b>x</div>y", "div[b['x']] 'y'"},
      {"</span>x", "'x'"},
      {"<script>if (a<b) x()</script>z", "'z'"},
      {"<style>p{}</STYLE>z", "'z'"},
      {"<style>p{} never closed", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(dump(build_html_tree(c.source).tree, 0), c.want);
  }
}

TEST(HtmlTree, CollectsStyleTextAndBoundsDepthAndAttributes) {
  const auto parse = build_html_tree("<style>p{color:red}</STYLE><STYLE>a{}</style>");
  EXPECT_EQ(parse.style_text, "p{color:red}\na{}\n");

  std::string deep;
  for (int i = 0; i < 200; ++i) deep += "<div>";
  const HtmlTree tree = build_html_tree(deep).tree;
  std::size_t depth = 0;
  // The parent is an optional index, so the climb passes through parent 0 and stops at the root,
  // which has none.
  for (std::size_t n = tree.size() - 1; tree[n].parent; n = *tree[n].parent) ++depth;
  EXPECT_EQ(depth, 128u);  // 127 open elements, then childless children of the last
  // Sharing a parent shows that elements past the depth limit are kept as siblings, not dropped.
  EXPECT_EQ(tree[tree.size() - 1].parent, tree[tree.size() - 2].parent);

  std::string many = "<p";
  for (int i = 0; i < 100; ++i) many += " a" + std::to_string(i) + "=v";
  EXPECT_EQ(build_html_tree(many + ">").tree[1].attributes.size(), 64u);

  std::string flood;
  for (int i = 0; i < 300000; ++i) flood += "<br>";
  // The root counts towards the node limit.
  EXPECT_EQ(build_html_tree(flood).tree.size(), 250000u);
  std::string styles;
  // This offers about 3 MB of style text against a limit of 1 MiB.
  for (int i = 0; i < 3000; ++i) styles += "<style>" + std::string(1000, 'p') + "</style>";
  EXPECT_LE(build_html_tree(styles).style_text.size(), std::size_t{1} << 20);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml::parser
