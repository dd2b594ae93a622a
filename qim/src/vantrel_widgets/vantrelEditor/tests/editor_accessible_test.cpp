// The editor as a screen reader reads it: a text of many lines, a document's
// words rather than its markup, read-only or editable as the editor is.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

// Runs each case on a fresh editor, so no cursor, selection or document carries over. The name,
// role and multi-line flag must hold for documents and plain text alike.
TEST(EditorAccessible, ReadsTheShownTextWithItsCaretAndWhetherItMayBeEdited) {
  struct Case {
    const char* what;
    std::function<void(VantrelEditor&)> set_up;
    std::string text;
    bool editable;
    std::uint64_t caret, anchor;
  };
  const Case cases[] = {
      {"a document", [](VantrelEditor& e) { e.set_html("<h1>Terms</h1><p>Be <b>kind</b>.</p>"); }, "", false, 0, 0},
      {"a plain text selected backwards",
       [](VantrelEditor& e) {
         e.rope = TextRope("one\ntwo");
         e.invalidate_editor_caches();
         // The caret lies before the anchor, and both must be reported where they are, not sorted
         // into a low and a high end.
         e.cursor = 1;
         e.selection_anchor = 6;
         e.selection_active = 1;
       },
       "one\ntwo", true, 1, 6},
      {"a caret past a shortened text",
       [](VantrelEditor& e) {
         e.rope = TextRope("ab");
         e.invalidate_editor_caches();
         // Byte 9 is beyond the two bytes of text, so the caret is reported as 2; with no
         // selection the anchor equals it.
         e.cursor = 9;
       },
       "ab", true, 2, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    VantrelEditor e;
    e.accessible_name = "Terms and Conditions";
    k.set_up(e);
    const AccessibleNode node = e.accessible();
    EXPECT_EQ(node.role, AccessibleRole::Text);
    EXPECT_EQ(node.name, "Terms and Conditions");
    EXPECT_TRUE(node.multi_line);
    EXPECT_EQ(node.editable, k.editable);
    ASSERT_TRUE(node.text);
    // A document is compared with its own extracted text, which is why its case leaves `text`
    // empty. "kind" sits inside a bold tag, so finding it shows that nested words are kept.
    if (e.document) {
      EXPECT_EQ(*node.text, e.document->text);
      EXPECT_EQ(node.text->find('<'), std::string::npos) << "the words, not the markup: " << *node.text;
      EXPECT_NE(node.text->find("kind"), std::string::npos) << *node.text;
    } else {
      EXPECT_EQ(*node.text, k.text);
    }
    EXPECT_EQ(node.caret, k.caret);
    EXPECT_EQ(node.anchor, k.anchor);
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor
