#include "vantrel_widgets/vantrelTextInput/text_boundaries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

// Man, ZWJ, woman, ZWJ, girl: one cluster of 18 bytes; a flag of 8 bytes.
const std::string kFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
const std::string kFlag = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";

TEST(TextBoundaries, EmojiSequencesAreOneCluster) {
  const std::string text = "a" + kFamily + kFlag + "e\xCC\x81";  // e + combining acute
  EXPECT_EQ(grapheme_boundaries(text), (std::vector<std::size_t>{0, 1, 19, 27, 30}));
  EXPECT_EQ(grapheme_count(text), 4u);
  EXPECT_EQ(previous_grapheme_boundary(text, 27), 19u);
  EXPECT_EQ(previous_grapheme_boundary(text, 23), 1u);  // inside the flag: floor to 19 first
  EXPECT_EQ(next_grapheme_boundary(text, 5), 19u);
  EXPECT_EQ(floor_grapheme_boundary(text, 10), 1u);
  EXPECT_EQ(ceil_grapheme_boundary(text, 10), 19u);
  EXPECT_EQ(next_grapheme_boundary(text, 30), 30u);
  EXPECT_EQ(previous_grapheme_boundary(text, 0), 0u);
}

// The boundary next to an offset, found around it alone, is the one the
// whole text's list of boundaries gives, at every offset of texts whose
// clusters span several characters: marks, conjuncts, joined emoji, flags,
// Hangul jamo, CR LF and a stray byte, each inside a long title.
TEST(TextBoundaries, AnswersAroundAnOffsetMatchTheWholeList) {
  const std::string words(300, 'w');
  const std::vector<std::string> texts = {
      "",
      "plain ascii title",
      "e\xCC\x81\xCC\xA3 caf\xC3\xA9 a\xCC\x8A",                                     // stacked marks
      "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 \xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7",  // Hindi
      "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 12 \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85",                // Hebrew, Arabic
      "a" + kFamily + kFlag + kFlag + "\xF0\x9F\x87\xA9b",                                // odd flag
      "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8 \xEA\xB0\x80",                                  // Hangul jamo
      "line\r\nnext\rmore\n",
      "bad\xFF byte \xE0\xA4",
      words + "e\xCC\x81" + kFamily + words + "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7" + words,
  };
  for (const std::string& text : texts) {
    const std::vector<std::size_t> all = grapheme_boundaries(text);
    for (std::size_t pos = 0; pos <= text.size() + 2; ++pos) {
      SCOPED_TRACE(::testing::Message() << "text of " << text.size() << " bytes at " << pos);
      const std::size_t clamped = std::min(pos, text.size());
      const std::size_t floor = *std::prev(std::upper_bound(all.begin(), all.end(), clamped));
      const auto ceil = std::lower_bound(all.begin(), all.end(), pos);
      const auto next = std::upper_bound(all.begin(), all.end(), pos);
      const auto floor_at = std::lower_bound(all.begin(), all.end(), floor);
      EXPECT_EQ(floor_grapheme_boundary(text, pos), floor);
      EXPECT_EQ(ceil_grapheme_boundary(text, pos), ceil == all.end() ? text.size() : *ceil);
      EXPECT_EQ(next_grapheme_boundary(text, pos), next == all.end() ? text.size() : *next);
      EXPECT_EQ(previous_grapheme_boundary(text, pos), floor_at == all.begin() ? 0 : *std::prev(floor_at));
    }
  }
}

TEST(TextBoundaries, WordSegmentsKeepSpaceRunsTogether) {
  using Seg = std::pair<std::size_t, std::size_t>;
  EXPECT_EQ(word_segments("hi   you, 42"),
            (std::vector<Seg>{{0, 2}, {2, 5}, {5, 8}, {8, 9}, {9, 10}, {10, 12}}));
  EXPECT_TRUE(word_segments("").empty());
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_text_input
