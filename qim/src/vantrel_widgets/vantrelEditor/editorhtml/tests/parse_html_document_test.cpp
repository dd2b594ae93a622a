/*
 * Runs the whole reader from HTML source to document and checks the flat text, the styled runs
 * with their links, the page background and the lifetime of paragraphs. Each source in the text
 * table also goes through the shared structural checks, so a new row tests both.
 */
#include "vantrel_widgets/vantrelEditor/editorhtml/parse_html_document.h"

#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelEditor/editorhtml/tests/document_invariants.h"

namespace qim::vantrel_widgets::vantrel_editor::editorhtml {
namespace {

TEST(ParseHtmlDocument, DocumentTextOfEachSource) {
  struct Case {
    std::string source, text;
  };
  // List markers are part of the text. Numbering begins at 1 even with start=5, a nested list
  // counts on its own, and loose text between items does not use up a number. The last row passes
  // a length of 5 to keep its embedded NUL, and its literal is split because "b" would otherwise
  // be read as a further hex digit of the escape.
  const Case cases[] = {
      {"", ""},
      {"  <!-- c -->\n<p style='display:none'>x</p><head><title>T</title></head>", ""},
      {"<body><p>Hello <b>big</b> world</p></body>", "Hello big world"},
      {"<p>a</p><p>b</p>", "a\nb"},
      {"<ul><li>one</li><li>two</li></ul>", "\u2022 one\n\u2022 two"},
      {"<ol><li>one</li> text <li>two</li></ol>", "1. one\ntext\n2. two"},
      {"<ol start=5><li>a<ol><li>b</li></ol></li><li>c</li></ol>", "1. a\n1. b\n2. c"},
      {"<li><p>x</p></li>", "\u2022\nx"},
      {"<div>a<br>b<br></div>", "a\nb\n"},
      {"<pre>  x\n  y  </pre>", "  x\n  y  "},
      {"<p>   </p>", ""},
      {"<p> a  \n b </p>", "a b"},
      {"<p>a&nbsp; b</p>", "a\u00A0 b"},
      {"<div>x<div>y</div>z</div>", "x\ny\nz"},
      {"<span>a<div>b</div>c</span>", "abc"},
      {"<head><title>T</title></head><body>x</body>", "x"},
      {"x <y", "x"},
      {"<script>if (a<b) x()</script>", ""},
      {std::string("a\xFF" "b\0c", 5), "a\uFFFDb\uFFFDc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const ParsedDocument doc = parse_html_document(c.source);
    EXPECT_EQ(doc.text, c.text);
    expect_document_invariants(doc);
  }
}

TEST(ParseHtmlDocument, RunsCarryStylesAndLinks) {
  const ParsedDocument doc = parse_html_document("<body><p>Hello <b>big</b> world</p></body>");
  ASSERT_EQ(doc.root.children.size(), 1u);
  const auto& p = std::get<ContainerBlock>(doc.root.children[0].content);
  ASSERT_EQ(p.children.size(), 1u);
  const auto& para = *std::get<std::shared_ptr<const Paragraph>>(p.children[0].content);
  // The runs are "Hello ", "big" and " world", so the two outer ones must share a style.
  ASSERT_EQ(para.runs.size(), 3u);
  EXPECT_EQ(para.runs[1].style.font_weight, CssFontWeight::Bold);
  EXPECT_EQ(para.runs[0].style, para.runs[2].style);
  EXPECT_EQ(doc.page_background, kOpaqueWhite);

  const ParsedDocument linked = parse_html_document("<p><a href='/x'>go <i>now</i></a> <a>n</a></p>");
  const auto& runs = paragraphs_of(linked)[0]->runs;
  ASSERT_EQ(runs.size(), 4u);  // "go ", "now", " ", "n"
  // Run offsets count from the paragraph's start and fit the document text here only because the
  // first paragraph starts at 0.
  EXPECT_EQ(linked.text.substr(runs[0].start, runs[0].end - runs[0].start), "go ");
  EXPECT_EQ(runs[1].link, "/x");
  EXPECT_EQ(runs[1].style.font_style, CssFontStyle::Italic);
  // An anchor without href has no link but is still underlined.
  EXPECT_EQ(runs[3].link, std::nullopt);
  EXPECT_TRUE(runs[3].style.underline);

  // Each digit of the short colour is doubled, so #eee becomes 0xEE, or 238, per channel.
  EXPECT_EQ(parse_html_document("<body style='background: #eee'>x</body>").page_background,
            rgba(238, 238, 238, 255));
}

TEST(ParseHtmlDocument, ParagraphsOutliveTheirDocument) {
  std::shared_ptr<const Paragraph> held;
  {
    const ParsedDocument doc = parse_html_document("<p>kept</p>");
    // The held pointer is the only owner once the document is gone, so a paragraph must not refer
    // back into the document's text.
    held = std::get<std::shared_ptr<const Paragraph>>(std::get<ContainerBlock>(doc.root.children[0].content).children[0].content);
  }
  EXPECT_EQ(held->text, "kept");
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml
