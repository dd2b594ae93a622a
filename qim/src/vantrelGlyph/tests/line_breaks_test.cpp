#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vantrelGlyph/line_breaks.h"

namespace qim::vantrel_glyph {
namespace {

TEST(LineBreaks, KindsFollowTheUnicodeRules) {
  struct Case {
    std::string text;
    std::size_t at;
    BreakKind want;
  } cases[] = {
      {"a b", 2, BreakKind::Allowed},
      {"a b", 1, BreakKind::None},
      {"a\xC2\xA0" "b", 3, BreakKind::None},      // no-break space glues
      {"a\tb", 2, BreakKind::Allowed},            // a tab breaks after itself
      {"a\nb", 2, BreakKind::Mandatory},
      {"a\r\nb", 2, BreakKind::None},             // CR LF is one break
      {"a\r\nb", 3, BreakKind::Mandatory},
      {"a\rb", 2, BreakKind::Mandatory},
      {"a\vb", 2, BreakKind::Mandatory},
      {"a\fb", 2, BreakKind::Mandatory},
      {"a\xC2\x85" "b", 3, BreakKind::Mandatory},  // NEL
      {"a\xE2\x80\xA8" "b", 4, BreakKind::Mandatory},
      {"a\xE2\x80\xA9" "b", 4, BreakKind::Mandatory},
      {"a \xCC\x81" "b", 2, BreakKind::Allowed},   // a mark after a space stands alone, as a letter
      {"a\xCC\x81" "b", 1, BreakKind::None},       // a mark stays on its letter
      {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 4, BreakKind::None},  // thumbs up, skin tone
      {"x\xE2\x80\x94y", 1, BreakKind::Allowed},   // before an em dash
      {"ab", 2, BreakKind::Allowed},               // the end of text is no forced break
      {"ab\n", 3, BreakKind::Mandatory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " at " + std::to_string(c.at));
    const auto kinds = line_break_kinds(c.text);
    ASSERT_EQ(kinds.size(), c.text.size() + 1);
    EXPECT_EQ(kinds[c.at], c.want);
  }
}

// Where ICU's own line rules and the Unicode ones part: numbers, a full stop
// before a digit, a hyphen that starts a word. Each row lists every break
// strictly inside its text.
TEST(LineBreaks, NumbersStayWholeWhereTheUnicodeRulesKeepThem) {
  struct Case {
    std::string text;
    std::vector<std::size_t> breaks;
  } cases[] = {
      {"3.14", {}},
      {"1,000", {}},
      {"$5.00", {}},
      {"(12.5%)", {}},
      {"\xE2\x82\xAC" "5,00", {}},   // euro sign
      {"2.0.1-beta", {6}},
      {"12:30", {}},
      {"x -5", {2}},                    // a hyphen before a digit is a minus sign
      {"-word", {1}},                   // a hyphen before a letter is not
      {"the -rf flag", {4, 5, 8}},
      {".5", {1}},                      // a number starts with a digit
      {"a.2", {2}},
      {"equals .35 cents", {8, 11}},    // never before a full stop, even after a space
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto kinds = line_break_kinds(c.text);
    std::vector<std::size_t> breaks;
    for (std::size_t at = 1; at < c.text.size(); ++at)
      if (kinds[at] != BreakKind::None) breaks.push_back(at);
    EXPECT_EQ(breaks, c.breaks);
  }
}

TEST(LineBreaks, TheScanForMandatoryBreaksFindsWhatTheRulesFind) {
  const std::string texts[] = {
      "", "plain words only", "a\nb", "a\r\nb", "a\rb", "a\r", "a\r\n", "\n\n", "\r\r\n\n",
      "a\vb\fc", "a\xC2\x85" "b", "a\xE2\x80\xA8" "b\xE2\x80\xA9", "a\xE2\x80\xA6" "b",  // an ellipsis is no break
      "\n\xCC\x81" "x", "caf\xC3\xA9\n\xF0\x9F\x98\x80\r\n",
  };
  for (const std::string& text : texts) {
    std::vector<BreakKind> by_rules, scanned;
    line_break_kinds(text, by_rules);
    mandatory_break_kinds(text, scanned);
    for (auto& k : by_rules) {
      if (k != BreakKind::Mandatory) k = BreakKind::None;
    }
    EXPECT_EQ(scanned, by_rules) << text;
  }
}

TEST(LineBreaks, ParagraphsEndAtEachMandatoryBreak) {
  struct Want {
    std::size_t start, content_end, next;
  };
  struct Case {
    std::string text;
    std::vector<Want> want;
  } cases[] = {
      {"", {{0, 0, 0}}},
      {"ab", {{0, 2, 2}}},
      {"a\r\nb", {{0, 1, 3}, {3, 4, 4}}},
      {"a\n\nb", {{0, 1, 2}, {2, 2, 3}, {3, 4, 4}}},
      {"a\xE2\x80\xA8" "b", {{0, 1, 4}, {4, 5, 5}}},
      {"a\n", {{0, 1, 2}, {2, 2, 2}}},
      {"\r", {{0, 0, 1}, {1, 1, 1}}},
      // Characters sharing a break character's first byte end nothing: a
      // no-break space, an ellipsis; the next line break and NEL do.
      {"a\xC2\xA0" "b\xE2\x80\xA6" "c\xC2\x85" "d", {{0, 8, 10}, {10, 11, 11}}},
      {"\xE2\x80\xA6\xE2\x80\xA9", {{0, 3, 6}, {6, 6, 6}}},
      // A long title: one break deep inside 10,000 characters.
      {std::string(6'000, 'w') + "\n" + std::string(3'999, 'n'), {{0, 6'000, 6'001}, {6'001, 10'000, 10'000}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    std::vector<BreakKind> scanned;
    mandatory_break_kinds(c.text, scanned);
    // The paragraphs from the scan and from the rules are the same.
    const auto from_scan = split_paragraphs(c.text, scanned);
    ASSERT_EQ(from_scan.size(), c.want.size());
    for (std::size_t i = 0; i < from_scan.size(); ++i) {
      EXPECT_EQ(from_scan[i].start, c.want[i].start);
      EXPECT_EQ(from_scan[i].content_end, c.want[i].content_end);
      EXPECT_EQ(from_scan[i].next, c.want[i].next);
    }
    const auto got = split_paragraphs(c.text, line_break_kinds(c.text));
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].start, c.want[i].start);
      EXPECT_EQ(got[i].content_end, c.want[i].content_end);
      EXPECT_EQ(got[i].next, c.want[i].next);
    }
  }
}

}  // namespace
}  // namespace qim::vantrel_glyph
