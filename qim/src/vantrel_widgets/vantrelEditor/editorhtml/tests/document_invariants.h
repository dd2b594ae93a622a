/*
 * Gathers the paragraphs of a block tree in document order and checks that they and the flat text
 * describe the same characters. Paragraphs must tile the text with one newline between neighbours,
 * and runs must tile each paragraph without gaps. Failures are reported through gtest.
 */
#pragma once
// Checks every structural promise of a parsed document, for the tables and the fuzz loop.

#include <gtest/gtest.h>

#include <vector>

#include "base/utf8.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/parsed_document.h"

namespace qim::vantrel_widgets::vantrel_editor::editorhtml {

// The collected pointers own nothing, so the blocks must outlive the list.
inline void collect_paragraphs(const ContainerBlock& block, std::vector<const Paragraph*>& out) {
  EXPECT_GE(block.style.font_size, 1.0f);
  EXPECT_LE(block.style.font_size, 512.0f);
  for (const DocumentBlock& child : block.children) {
    if (const auto* c = std::get_if<ContainerBlock>(&child.content)) {
      collect_paragraphs(*c, out);
    } else {
      out.push_back(std::get<std::shared_ptr<const Paragraph>>(child.content).get());
    }
  }
}

inline std::vector<const Paragraph*> paragraphs_of(const ParsedDocument& doc) {
  std::vector<const Paragraph*> out;
  collect_paragraphs(doc.root, out);
  return out;
}

// A failed ASSERT leaves only this function, so a caller that loops has to ask for the failure
// itself.
inline void expect_document_invariants(const ParsedDocument& doc) {
  EXPECT_TRUE(utf8::is_valid(doc.text));
  EXPECT_EQ(doc.text.find('\0'), std::string::npos);
  const auto paragraphs = paragraphs_of(doc);
  EXPECT_EQ(doc.text.empty(), paragraphs.empty());
  std::size_t expected_offset = 0;
  for (const Paragraph* p : paragraphs) {
    ASSERT_FALSE(p->text.empty());
    ASSERT_EQ(p->document_offset, expected_offset);
    if (expected_offset > 0) {
      ASSERT_EQ(doc.text[expected_offset - 1], '\n');
    }
    ASSERT_EQ(doc.text.compare(p->document_offset, p->text.size(), p->text), 0);
    // The extra 1 steps over the newline: in "a\nb" the paragraphs start at 0 and 2.
    expected_offset = p->document_offset + p->text.size() + 1;
    std::size_t at = 0;
    for (std::size_t i = 0; i < p->runs.size(); ++i) {
      const StyledRun& r = p->runs[i];
      ASSERT_EQ(r.start, at);
      ASSERT_LT(r.start, r.end);
      at = r.end;
      EXPECT_GE(r.style.font_size, 1.0f);
      EXPECT_LE(r.style.font_size, 512.0f);
      if (i > 0) {
        // Neighbours equal in both style and link must have been merged into one run.
        EXPECT_FALSE(p->runs[i - 1].style == r.style && p->runs[i - 1].link == r.link);
      }
    }
    ASSERT_EQ(at, p->text.size());
  }
  // The last step counted a newline that is not there: "a\nb" ends with 4, and the text has 3
  // bytes.
  EXPECT_EQ(expected_offset == 0 ? 0 : expected_offset - 1, doc.text.size());
}

}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml
