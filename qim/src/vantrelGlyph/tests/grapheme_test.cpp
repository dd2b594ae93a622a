#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vantrelGlyph/grapheme.h"

namespace qim::vantrel_glyph {
namespace {

const std::string kFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D"
                            "\xF0\x9F\x91\xA6";
const std::string kFlag = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
const std::string kAcute = "e\xCC\x81";
const std::string kThumbTone = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
const std::string kKshi = "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7\xE0\xA4\xBF";  // ka virama ssa i-sign

std::vector<std::size_t> step_forward(const std::string& text) {
  std::vector<std::size_t> at{0};
  while (at.back() < text.size()) at.push_back(next_grapheme_boundary(text, at.back()));
  return at;
}

std::vector<std::size_t> step_backward(const std::string& text) {
  std::vector<std::size_t> at{text.size()};
  while (at.front() > 0) at.insert(at.begin(), previous_grapheme_boundary(text, at.front()));
  return at;
}

TEST(Grapheme, CaretStepsOneClusterAtATimeBothWays) {
  struct Case {
    std::string text;
    std::vector<std::size_t> want;
  } cases[] = {
      {kFamily, {0, kFamily.size()}},
      {kFlag, {0, kFlag.size()}},
      {kAcute, {0, 3}},
      {kThumbTone, {0, 8}},
      {"a" + kFamily + kFlag + kAcute + "z", {0, 1, 26, 34, 37, 38}},
      {kFlag + kFlag, {0, 8, 16}},
      {"a\r\nb", {0, 1, 3, 4}},
      {"", {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(step_forward(c.text), c.want);
    EXPECT_EQ(step_backward(c.text), c.want);
    EXPECT_EQ(grapheme_boundaries(c.text), c.want);
  }
}

TEST(Grapheme, ConjunctsKeepTheirSignsWithTheirLetters) {
  const auto forward = step_forward(kKshi);
  EXPECT_EQ(forward, step_backward(kKshi));
  for (std::size_t inside : {3u, 9u}) {  // after the virama's letter, before the vowel sign
    SCOPED_TRACE(inside);
    EXPECT_FALSE(is_grapheme_boundary(kKshi, inside));
    EXPECT_EQ(std::count(forward.begin(), forward.end(), inside), 0);
  }
}

TEST(Grapheme, ListAgreesWithSteppingWhereAsciiMeetsOtherText) {
  // The list decides most boundaries from the characters alone and picks ICU
  // up wherever a rule could join them; stepping asks ICU at every offset.
  const std::string texts[] = {
      "ab" + kAcute + "cd",        "x " + kKshi + " y" + kKshi,  "go" + kFlag + kFlag + "!" + kFlag,
      "hi" + kFamily + "z" + kThumbTone, "a\r\n" + kAcute + "\r\r\n",  "e\xCC\x81\xCC\x81 ok \xCC\x81",
      "12:30 \xD8\xA7\xD9\x84\xD8\xA3 ab",  "\xFF\xFE" "ab\xC3",
      // Devanagari with vowel signs, a virama and a nukta; Bengali with a spacing vowel sign.
      "\xE0\xA4\xAC\xE0\xA5\x88\xE0\xA4\xA0\xE0\xA4\x95 \xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x80"
      "\xE0\xA4\xAB\xE0\xA4\xBC \xE0\xA6\x95\xE0\xA6\xBE",
      // Hangul syllables, then leading, vowel and trailing jamo in and out of order.
      "\xED\x9A\x8C\xEC\x9D\x98 \xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8\xE1\x86\xA8\xE1\x85\xA1\xEA\xB0\x80"
      "\xE1\x86\xA8\xE1\x84\x80\xEA\xB0\x81\xE1\x85\xA1",
      // Hebrew with points, Arabic with vowel marks, a mark after a control and after a space.
      "\xD7\xA9\xD6\xB8\xD7\x9C\xD7\x95\xD6\xB9\xD7\x9D \xD8\xA8\xD9\x8E\xD8\xA7 \x01\xCC\x88 \xCC\x88\xE2\x80\x8B\xCC\x88",
      // A keycap, an emoji with a variation selector, a prepended sign and a joiner after a letter.
      "1\xEF\xB8\x8F\xE2\x83\xA3 \xE2\x9D\xA4\xEF\xB8\x8F \xD8\x80\xD9\xA1 a\xE2\x80\x8D\xF0\x9F\x98\x80",
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(grapheme_boundaries(text), step_forward(text));
  }
}

TEST(Grapheme, OffsetsInsideACharacterOrPastTheEnd) {
  EXPECT_EQ(next_grapheme_boundary(kFamily, 2), kFamily.size());
  EXPECT_EQ(previous_grapheme_boundary(kFamily, 2), 0u);
  EXPECT_EQ(next_grapheme_boundary("ab", 9), 2u);
  EXPECT_EQ(previous_grapheme_boundary("ab", 9), 1u);  // as from the end
  EXPECT_FALSE(is_grapheme_boundary(kAcute, 1));
  EXPECT_TRUE(is_grapheme_boundary(kAcute, 3));
}

}  // namespace
}  // namespace qim::vantrel_glyph
