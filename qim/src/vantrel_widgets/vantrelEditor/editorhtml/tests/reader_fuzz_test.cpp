/*
 * Feeds the reader random and oversized HTML and checks each result for its structure and nesting
 * depth. Even rounds join random fragments, and odd rounds damage the source of the round before.
 * The seed is fixed, so a printed round number is enough to reach the same source again. A second
 * test builds inputs that press on the reader's limits.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "vantrel_widgets/vantrelEditor/editorhtml/parse_html_document.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/tests/document_invariants.h"

namespace qim::vantrel_widgets::vantrel_editor::editorhtml {
namespace {

// The root counts as level 1. The recursion goes as deep as the document it measures.
std::size_t container_depth(const ContainerBlock& block) {
  std::size_t deepest = 0;
  for (const DocumentBlock& child : block.children) {
    if (const auto* c = std::get_if<ContainerBlock>(&child.content)) deepest = std::max(deepest, container_depth(*c));
  }
  return deepest + 1;
}

void expect_sound(const ParsedDocument& doc) {
  expect_document_invariants(doc);
  EXPECT_LE(container_depth(doc.root), 128u);
}

// Halves of tags, lone quotes and unclosed comments let random joins produce broken markup. The
// NUL is built with a length because a plain literal would end before it.
const std::vector<std::string> kFragments = {
    "<p>", "</p>", "<b>", "</b>", "<div>", "</div>", "<ul><li>", "<ol><li>", "</li>", "<li>", "<br>", "<pre>",
    "</pre>", "<a href='x'>", "</a>", "<h1>", "<small>", "<span style='font-size: 300%; margin: 0 auto'>",
    "<style>p { color: red } .x > p, #y b { font-size: 2em; display: block }</style>", "<script>x<y</script>",
    "<!-- c -->", "<!--", "&amp;", "&#0;", "&#x1F600;", "&", "text ", "  \n\t", "\u00E9", "\xF0\x9F\x98\x80", "<",
    ">", "'", "\"", "<p class=x id=y>", "<body style='background:#eee'>", "<h1 style='font-size: 1000px'>",
    "<p style='display:none'>", "</", "<!", "\r\n", std::string(1, '\0'), "\xFF", "<x/>", "<STYLE>", "</STYLE>",
};

TEST(ReaderFuzz, EveryDocumentKeepsItsInvariants) {
  const unsigned seed = 5519;
  std::printf("reader fuzz seed %u\n", seed);
  std::mt19937 rng(seed);
  std::string previous = "<p>seed</p>";
  for (int round = 0; round < 20000; ++round) {
    std::string source;
    if (round % 2 == 1) {
      // Mutate the last source: flip, cut or duplicate bytes.
      source = previous;
      // An erase can empty the source, and a remainder by zero would then be undefined.
      for (int m = 0; m < 4 && !source.empty(); ++m) {
        const std::size_t at = rng() % source.size();
        switch (rng() % 3) {
          case 0: source[at] = static_cast<char>(rng()); break;
          case 1: source.erase(at, rng() % 16); break;
          default: source.insert(at, source.substr(at, rng() % 64)); break;
        }
      }
    } else {
      // About one even round in a hundred aims for 64 KiB, the others for 1 to 2048 bytes.
      const std::size_t budget = rng() % 100 == 0 ? 64 * 1024 : 1 + rng() % 2048;
      while (source.size() < budget) source += kFragments[rng() % kFragments.size()];
    }
    // The last fragment can overshoot and duplication can lengthen the source. The cut may split a
    // UTF-8 sequence, which is valid input for this test.
    source.resize(std::min<std::size_t>(source.size(), 64 * 1024));
    const ParsedDocument doc = parse_html_document(source);
    expect_sound(doc);
    // Stopping here keeps the first failure readable, since later rounds build on this one.
    if (HasFailure()) {
      std::printf("failing round %d\n", round);
      return;
    }
    previous = std::move(source);
  }
}

TEST(ReaderFuzz, HugeSourcesStayWithinTheBounds) {
  // Four bytes per step make about a million nested elements, none of them closed.
  std::string bolds;
  while (bolds.size() < (4u << 20)) bolds += "<b>x";
  expect_sound(parse_html_document(bolds));

  std::string styles;
  for (int i = 0; i < 100000; ++i) styles += "<style>p { color: red }</style>";
  styles += "<p>x</p>";
  expect_sound(parse_html_document(styles));

  std::string group = "<style>";
  // Ten thousand selectors meet 80,000 elements, far too many pairs to try them all.
  for (int i = 0; i < 10000; ++i) group += (i ? ", " : "") + std::string("div div div p") ;
  group += " { font-size: 150% }</style>";
  for (int i = 0; i < 20000; ++i) group += "<div><div><div><p>x</p></div></div></div>";
  // The 24 px expected below is 150 % of 16 px, so repeated matches of the same declaration must
  // not compound.
  const ParsedDocument doc = parse_html_document(group);
  expect_sound(doc);
  // The first elements still took the rules before matching ran out of budget.
  EXPECT_EQ(paragraphs_of(doc).front()->runs.front().style.font_size, 24.0f);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml
