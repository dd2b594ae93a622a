#include "vantrel_widgets/vantrelTextInput/text_boundaries.h"

#include <gtest/gtest.h>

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

TEST(TextBoundaries, WordSegmentsKeepSpaceRunsTogether) {
  using Seg = std::pair<std::size_t, std::size_t>;
  EXPECT_EQ(word_segments("hi   you, 42"),
            (std::vector<Seg>{{0, 2}, {2, 5}, {5, 8}, {8, 9}, {9, 10}, {10, 12}}));
  EXPECT_TRUE(word_segments("").empty());
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_text_input
