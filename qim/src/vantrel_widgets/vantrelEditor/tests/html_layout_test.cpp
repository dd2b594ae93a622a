/*
 * Checks the placing of boxes and paragraphs in HTML layout: widths, auto margins, collapsing
 * margins, frames, scale and the search for visible paragraphs. The helpers build a document tree
 * directly, without parsing any HTML, and lay_out runs it through an engine with 10 px characters.
 * Rows are 20 px high at scale 1, so each expected number follows from counting characters and
 * rows. In the snapshots, box 0 is the body and the styled boxes come after it.
 */
#include "vantrel_widgets/vantrelEditor/html_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "vantrel_widgets/vantrelEditor/tests/fixed_advance_engine.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

using editorhtml::ComputedStyle;
using editorhtml::ContainerBlock;
using editorhtml::DocumentBlock;
using editorhtml::LengthUnit;

DocumentBlock paragraph(std::string text) {
  auto p = std::make_shared<editorhtml::Paragraph>();
  p->text = std::move(text);
  p->style.font_size = 10;
  p->style.line_height = {LengthUnit::Px, 20};
  // One run must cover the whole text. Its end is read from p->text, because the parameter has
  // been moved from by now.
  p->runs.push_back(editorhtml::StyledRun{std::nullopt, 0, p->text.size(), p->style});
  return DocumentBlock{std::shared_ptr<const editorhtml::Paragraph>(p)};
}

DocumentBlock box(ComputedStyle style, std::vector<DocumentBlock> children) {
  return DocumentBlock{ContainerBlock{std::move(children), style}};
}

HtmlLayoutSnapshot lay_out(std::vector<DocumentBlock> body, float width, float scale = 1) {
  FixedAdvanceEngine engine(10);
  editorhtml::ParsedDocument doc;
  doc.root.children = std::move(body);
  return layout_html_document(engine, doc, width, scale, true);
}

TEST(HtmlLayout, BoxWidthAndHorizontalPlacement) {
  struct Case {
    const char* name;
    editorhtml::StyleLength width, max_width;
    bool auto_left, auto_right;
    float left, box_width;
  };
  // The body is 600 px wide. Half of it is 300, capped at 200 in the second case. A box of 200
  // leaves 400, which goes wholly to a lone auto left margin or is split 200 and 200 between two.
  // The 900 px box is cut to 600, which leaves nothing for its margins.
  const std::vector<Case> cases = {
      {"half of the body", {LengthUnit::Percent, 50}, {}, false, false, 0, 300},
      {"max width wins", {LengthUnit::Percent, 50}, {LengthUnit::Px, 200}, false, false, 0, 200},
      {"lone auto left margin is flush right", {LengthUnit::Px, 200}, {}, true, false, 400, 200},
      {"two auto margins centre", {LengthUnit::Px, 200}, {}, true, true, 200, 200},
      {"too wide for its room", {LengthUnit::Px, 900}, {}, true, true, 0, 600},
  };
  for (const Case& c : cases) {
    ComputedStyle st;
    st.width = c.width;
    st.max_width = c.max_width;
    st.margin_left_auto = c.auto_left;
    st.margin_right_auto = c.auto_right;
    const HtmlLayoutSnapshot snap = lay_out({box(st, {paragraph("abc")})}, 600);
    ASSERT_EQ(snap.boxes.size(), 2u) << c.name;
    EXPECT_EQ(snap.boxes[1].left, c.left) << c.name;
    EXPECT_EQ(snap.boxes[1].width, c.box_width) << c.name;
    EXPECT_EQ(snap.paragraphs[0].x, c.left) << c.name;
  }
}

TEST(HtmlLayout, SiblingMarginsCollapseToTheLarger) {
  ComputedStyle upper, lower;
  upper.margin.bottom = 20;
  lower.margin.top = 30;
  const HtmlLayoutSnapshot snap = lay_out({box(upper, {paragraph("a")}), box(lower, {paragraph("b")})}, 600);
  ASSERT_EQ(snap.paragraphs.size(), 2u);
  const PlacedParagraph& a = snap.paragraphs[0];
  // The gap is the larger margin, 30, and not the sum of 50.
  EXPECT_EQ(snap.paragraphs[1].y - (a.y + a.height), 30.0f);
  EXPECT_TRUE(snap.sorted);
}

TEST(HtmlLayout, ParagraphsWrapAndBordersAndPaddingsAddUp) {
  ComputedStyle framed;
  // Border and padding take 2 + 5 = 7 px on each side. The text therefore starts at x 7, and the
  // box is 14 px higher than its text.
  framed.border_width = 2;
  framed.padding = {5, 5, 5, 5};
  // 25 characters of 10 px in 100 - 14 = 86 px, floored to 86, wrap into 4 rows of 20 px at scale 1.
  const HtmlLayoutSnapshot snap = lay_out({box(framed, {paragraph(std::string(25, 'w'))})}, 100);
  EXPECT_EQ(snap.paragraphs[0].height, 80.0f);
  EXPECT_EQ(snap.paragraphs[0].x, 7.0f);
  EXPECT_EQ(snap.boxes[1].height, 80.0f + 14.0f);
  EXPECT_EQ(snap.total_height, 94.0f);
  // At scale 2 every length doubles: 172 px hold 17 characters, so two rows of 40 px.
  const HtmlLayoutSnapshot twice = lay_out({box(framed, {paragraph(std::string(25, 'w'))})}, 200, 2);
  // The height is 80 again by another sum: the engine's advance stays 10 px at scale 2, so 25
  // characters need only two rows, each 40 px high.
  EXPECT_EQ(twice.paragraphs[0].height, 80.0f);
  EXPECT_EQ(twice.boxes[1].height, 80.0f + 28.0f);
}

TEST(HtmlLayout, VisibleRangeFindsParagraphsInTheBand) {
  std::vector<DocumentBlock> body;
  for (int i = 0; i < 10; ++i) body.push_back(paragraph("line"));
  const HtmlLayoutSnapshot snap = lay_out(std::move(body), 600);
  // Paragraph i covers 20i to 20i + 20. The band 45..85 touches those at 40, 60 and 80, and the
  // range is half open: 2 up to but not including 5.
  EXPECT_EQ(visible_paragraph_range(snap, 45, 85), (std::pair<std::size_t, std::size_t>{2, 5}));
  // The document ends at 200 px, so a band below it gives an empty range at the end.
  EXPECT_EQ(visible_paragraph_range(snap, 500, 600), (std::pair<std::size_t, std::size_t>{10, 10}));
  const HtmlLayoutSnapshot empty = lay_out({}, 600);
  EXPECT_EQ(empty.total_height, 0.0f);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor
