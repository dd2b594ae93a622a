/*
 * Checks what the editor paints for HTML: underlines and colours of links, face and weight of each
 * span, and the boxes behind a selection. Each test builds an editor from markup, renders it into
 * a display list and looks through the texts and boxes gathered from all its layers. Characters
 * are 10 px wide, so selection boxes can be worked out from byte offsets. A paint also builds the
 * layout snapshot, which the selection test needs before it can ask for boxes directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vantrel_controller/display_list/span_flags.h"
#include "vantrel_widgets/vantrelEditor/html_layout_view.h"
#include "vantrel_widgets/vantrelEditor/tests/fixed_advance_engine.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

const LayoutContext kViewport{400, 400, 1};
const Rect kWidget{0, 0, 2, 2};

// Appends a list's own primitives before those of its layers. The pointers lead into the list,
// which must not change or go away while they are in use.
void collect(const DisplayList& list, std::vector<const TextPrimitive*>& texts, std::vector<const BoxPrimitive*>& boxes) {
  for (const TextPrimitive& t : list.texts) texts.push_back(&t);
  for (const BoxPrimitive& b : list.boxes) boxes.push_back(&b);
  for (const LayerPrimitive& l : list.layers) collect(l.list, texts, boxes);
}

// Keeps the list together with the pointers into it. A copy would still point into the list of the
// object it was copied from, so use one only while that object lives.
struct Painted {
  DisplayList list;
  std::vector<const TextPrimitive*> texts;
  std::vector<const BoxPrimitive*> boxes;
  std::size_t filled_with(const Rgba& colour) const {
    std::size_t n = 0;
    for (const BoxPrimitive* b : boxes) n += b->fill == colour ? 1 : 0;
    return n;
  }
};

struct HtmlEditor {
  explicit HtmlEditor(const std::string& html) {
    use_fixed_engine(editor, clock, 10);
    editor.set_html(html);
  }
  Painted paint() {
    Painted p;
    editor.render(p.list, kWidget, kViewport);
    collect(p.list, p.texts, p.boxes);
    return p;
  }
  ManualClock clock;
  VantrelEditor editor;
};

TEST(HtmlPainting, LinkSpansAreUnderlinedInTheirColourAndOtherTextIsNot) {
  HtmlEditor f("<body><p>Read <a href='https://example.org' style='color: #2050c0'>the licence</a> <b>now</b>.</p>"
               "</body>");
  const Painted p = f.paint();
  const TextPrimitive* run = nullptr;
  for (const TextPrimitive* t : p.texts)
    if (t->text.find("licence") != std::string::npos) run = t;
  ASSERT_NE(run, nullptr);
  const std::size_t link = run->text.find("the licence");
  bool link_underlined = false;
  for (const TextSpan& s : run->spans) {
    const bool underlined = (s.style_flags & kSpanUnderline) != 0;
    // A span counts as part of the link only if it lies wholly within the 11 bytes of "the
    // licence". One that runs across the link's edge is expected to have no underline, so an
    // underline reaching into the plain text fails.
    const bool in_link = s.start >= link && s.end <= link + 11;
    EXPECT_EQ(underlined, in_link) << run->text.substr(s.start, s.end - s.start);
    if (in_link) {
      link_underlined = true;
      ASSERT_TRUE(s.has_colour);
      // The packed colour has red in its lowest byte: #2050c0 is red 20, green 50 and blue c0,
      // which with full alpha on top reads ff c0 50 20.
      EXPECT_EQ(s.colour, 0xffc05020u) << "the link's line and glyphs share its colour";
    }
  }
  // The loop would also pass if no span fell inside the link, so one must have been seen.
  EXPECT_TRUE(link_underlined);
}

TEST(HtmlPainting, SpansKeepTheFaceAndWeightTheyWereMeasuredIn) {
  HtmlEditor f("<body><p>Run <code>make all</code> and <b>wait</b>.</p></body>");
  const Painted p = f.paint();
  ASSERT_EQ(p.texts.size(), 1u);
  const TextPrimitive& run = *p.texts[0];
  std::vector<std::string> parts;
  for (const TextSpan& s : run.spans) {
    const std::string part = run.text.substr(s.start, s.end - s.start);
    EXPECT_EQ((s.style_flags & kSpanMonospace) != 0, part == "make all") << part;
    EXPECT_EQ(s.weight, part == "wait" ? 700 : 400) << part;
    parts.push_back(part);
  }
  // The spans together cover the paragraph without gaps, and plain text has spans of its own.
  EXPECT_EQ(parts, (std::vector<std::string>{"Run ", "make all", " and ", "wait", "."}));
}

TEST(HtmlPainting, SelectionBoxesCoverTheSelectedBytesOfEachParagraph) {
  HtmlEditor f("<body><p>alpha</p><p>bravo charlie</p><p>delta</p></body>");
  VantrelEditor& e = f.editor;
  // Painted once only to have the layout snapshot built.
  f.paint();
  // This copies the shared pointer, so the snapshot and the references into it outlive the later
  // paints.
  const auto snapshot = *e.html_layout.read();
  ASSERT_TRUE(snapshot);
  ASSERT_EQ(snapshot->paragraphs.size(), 3u);
  const PlacedParagraph &p0 = snapshot->paragraphs[0], &p1 = snapshot->paragraphs[1], &p2 = snapshot->paragraphs[2];
  const std::uint64_t o0 = p0.paragraph->document_offset, o1 = p1.paragraph->document_offset;
  const std::uint64_t o2 = p2.paragraph->document_offset;
  struct Case {
    std::uint64_t from, to;
    std::vector<DocumentBox> want;  // x, y, width (rows are 20 px high at the default line height)
  };
  // At 10 px a character, starting two bytes into "alpha" gives x + 20 and leaves three
  // characters, 30 px. "charlie" starts six bytes into its paragraph and is 70 px wide.
  const std::vector<Case> cases = {
      {o0 + 2, o1 + 3, {{p0.x + 20, p0.y, 30, 0}, {p1.x, p1.y, 30, 0}}},  // "pha" and "bra"
      {o1 + 6, o1 + 13, {{p1.x + 60, p1.y, 70, 0}}},                       // "charlie" alone
      {o2, o2, {}},                                                        // nothing selected
      {o0 + 5, o1, {}},                                                    // only the break between paragraphs
  };
  for (const Case& c : cases) {
    const std::vector<DocumentBox> got = html_selection_boxes(e.engine(), *snapshot, 0, 3, c.from, c.to);
    ASSERT_EQ(got.size(), c.want.size()) << c.from << ".." << c.to;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_FLOAT_EQ(got[i].x, c.want[i].x) << c.from << ".." << c.to << " #" << i;
      EXPECT_FLOAT_EQ(got[i].y, c.want[i].y) << c.from << ".." << c.to << " #" << i;
      EXPECT_FLOAT_EQ(got[i].width, c.want[i].width) << c.from << ".." << c.to << " #" << i;
      EXPECT_GT(got[i].height, 0.0f);
    }
  }
  // The paragraph range 2..3 is half open and holds only "delta", while the selection lies in the
  // first two.
  EXPECT_TRUE(html_selection_boxes(e.engine(), *snapshot, 2, 3, o0, o1 + 3).empty())
      << "paragraphs outside the painted range are left alone";

  // Painted under the text in the focus state's colour.
  EXPECT_EQ(f.paint().filled_with(e.inactive_selection_colour), 0u);
  e.selection_active = 1;
  e.selection_anchor = o1 + 3;  // backwards: the caret before the anchor
  e.cursor = o0 + 2;
  // One box for "pha" and one for "bra", the same as for a forward selection.
  EXPECT_EQ(f.paint().filled_with(e.inactive_selection_colour), 2u);
  e.set_focused(true);
  EXPECT_EQ(f.paint().filled_with(e.selection_colour), 2u);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor
