/*
 * Compares TextRope with a plain std::string that gets the same edits. The model functions find
 * characters and line breaks by scanning the string, and expect_matches checks totals and random
 * positions against them after each of 10000 steps. Two smaller tests cover chunk borders and
 * refused removals.
 */
#include "vantrel_widgets/vantrelEditor/text_rope/text_rope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx: in é (C3 A9) only A9 matches, so counting the
// other bytes counts characters.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Reference answers computed directly on a std::string.
std::size_t model_chars(const std::string& s, std::size_t end) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(end),
                                                [](char c) { return !is_continuation(c); }));
}
std::size_t model_char_to_byte(const std::string& s, std::size_t index) {
  std::size_t seen = 0;
  for (std::size_t b = 0; b < s.size(); ++b) {
    if (is_continuation(s[b])) continue;
    if (seen++ == index) return b;
  }
  return s.size();
}
std::size_t model_lines(const std::string& s, std::size_t end) {
  return static_cast<std::size_t>(std::count(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

// A failed ASSERT leaves only this function, so the calling loop goes on after a mismatch. The rng
// is passed by reference so that each call probes new positions.
void expect_matches(const TextRope& rope, const std::string& model, std::mt19937& rng) {
  ASSERT_EQ(rope.byte_len(), model.size());
  ASSERT_EQ(rope.char_count(), model_chars(model, model.size()));
  ASSERT_EQ(rope.line_break_count(), model_lines(model, model.size()));
  for (int probe = 0; probe < 4; ++probe) {
    const std::size_t b = std::uniform_int_distribution<std::size_t>(0, model.size())(rng);
    // byte_to_char rounds a byte inside a character down to that character, so the model backs up
    // to the lead byte first.
    std::size_t lead = b;
    while (lead > 0 && lead < model.size() && is_continuation(model[lead])) --lead;
    ASSERT_EQ(rope.byte_to_char(b), model_chars(model, lead)) << "byte " << b;
    ASSERT_EQ(rope.byte_to_line(b), model_lines(model, b)) << "byte " << b;
    const std::size_t c = std::uniform_int_distribution<std::size_t>(0, rope.char_count())(rng);
    ASSERT_EQ(rope.char_to_byte(c), model_char_to_byte(model, c));
    // One past the last line is probed too; no break matches it, so want stays at the end of the
    // text.
    const std::size_t line = std::uniform_int_distribution<std::size_t>(0, rope.line_break_count() + 1)(rng);
    std::size_t want = model.size();
    if (line == 0) {
      want = 0;
    } else {
      std::size_t seen = 0;
      for (std::size_t i = 0; i < model.size(); ++i) {
        if (model[i] == '\n' && ++seen == line) {
          want = i + 1;
          break;
        }
      }
    }
    ASSERT_EQ(rope.line_to_byte(line), want) << "line " << line;
    const std::size_t e = std::uniform_int_distribution<std::size_t>(b, model.size())(rng);
    ASSERT_EQ(rope.slice(b, e), model.substr(b, e - b));
  }
}

TEST(TextRope, RandomEditsMatchAStringModel) {
  const unsigned seed = 1009201562;
  std::printf("text rope model seed %u\n", seed);
  std::mt19937 rng(seed);
  // The pieces mix characters of one to four bytes. "\r\n" holds one line break, the flag counts
  // as two characters, and two runs of 700 letters are more than one leaf can hold.
  const std::vector<std::string> pieces = {"a", "xyz ", "\n", "\r\n", "é", "ü", "😀", "日本",
                                           "line one\nline two\n", std::string(700, 'q'), "🇩🇪"};
  TextRope rope;
  std::string model;
  for (int step = 0; step < 10000; ++step) {
    SCOPED_TRACE(step);
    // Below 20000 bytes about two steps in three insert; from there on a step only removes. An
    // empty text has nothing to remove, so it grows.
    const bool grow = model.size() < 20000 && (rng() % 3 != 0 || model.empty());
    const std::size_t chars = rope.char_count();
    if (grow) {
      std::string text;
      const int n = 1 + static_cast<int>(rng() % (rng() % 50 == 0 ? 200 : 4));
      for (int i = 0; i < n; ++i) text += pieces[rng() % pieces.size()];
      const std::size_t at = std::uniform_int_distribution<std::size_t>(0, chars)(rng);
      rope.insert(at, text);
      model.insert(model_char_to_byte(model, at), text);
    } else {
      const std::size_t a = std::uniform_int_distribution<std::size_t>(0, chars)(rng);
      // About one removal in twenty runs from its start to the end of the text, which can take out
      // whole subtrees at once.
      const std::size_t len = rng() % 20 == 0 ? chars : rng() % 40;
      const std::size_t b = std::min(chars, a + len);
      ASSERT_TRUE(rope.remove(a, b));
      const std::size_t ba = model_char_to_byte(model, a);
      model.erase(ba, model_char_to_byte(model, b) - ba);
    }
    expect_matches(rope, model, rng);
  }
  EXPECT_EQ(rope.to_string(), model);
}

TEST(TextRope, ChunksNeverSplitACharacter) {
  std::string text;
  // The cycle is 4 + 2 + 2 bytes, 8000 in all, so the text needs several leaves and some evenly
  // spaced cuts would fall inside a character.
  for (int i = 0; i < 3000; ++i) text += i % 3 == 0 ? "😀" : (i % 3 == 1 ? "é" : "ab");
  const TextRope rope(text);
  std::string joined;
  rope.for_each_chunk(0, rope.byte_len(), [&](std::string_view chunk) {
    ASSERT_FALSE(chunk.empty());
    EXPECT_FALSE(is_continuation(chunk.front()));
    joined.append(chunk);
  });
  EXPECT_EQ(joined, text);
}

TEST(TextRope, RemoveOutsideTheTextChangesNothing) {
  TextRope rope("héllo");
  // The text has 5 characters in 6 bytes. Positions are characters, so 9 is past the end, and 4 to
  // 2 runs backwards.
  EXPECT_FALSE(rope.remove(3, 9));
  EXPECT_FALSE(rope.remove(4, 2));
  EXPECT_EQ(rope.to_string(), "héllo");
  EXPECT_TRUE(rope.remove(0, 5));
  EXPECT_EQ(rope.byte_len(), 0u);
  EXPECT_EQ(rope.line_to_byte(1), 0u);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor
