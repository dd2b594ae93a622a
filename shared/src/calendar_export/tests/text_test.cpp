/*
 * Checks the export's text helpers against fixed expected strings: number and colour formatting,
 * XML escaping, text drawn into SVG, agenda wrapping, and date lines. The drawing and wrapping
 * tests go through a fixture that shares one font set, while each draw() call starts a new page,
 * so what one call has outlined does not affect the next. Drawing is judged by searching the SVG
 * for fragments and counting them, so those tests depend on the exact attribute order and spacing
 * of the markup.
 */
#include <gtest/gtest.h>

#include <regex>

#include "calendar_export/export_dates.h"
#include "calendar_export/export_number.h"
#include "calendar_export/export_text.h"
#include "calendar_export/xml_escape.h"

namespace qim_app_shared::calendar_export {
namespace {

using namespace std::chrono;

// The text is the shortest decimal that reads back as the same float: 786/7 gives 112.28571, not
// more digits. Exponents are not used even for 1e-7 or 3e9, and negative zero loses its sign.
TEST(ExportNumber, ShortestFixedForm) {
  const struct {
    float value;
    const char* text;
  } cases[] = {{10.0f / 2048.0f, "0.0048828125"}, {12.5f, "12.5"}, {842.0f, "842"}, {786.0f / 7.0f, "112.28571"},
               {1.2f, "1.2"}, {-3.0f, "-3"}, {-0.0f, "0"}, {1e-7f, "0.0000001"}, {3e9f, "3000000000"}};
  for (const auto& c : cases) EXPECT_EQ(format_export_number(c.value), c.text) << c.text;
  EXPECT_EQ(format_hex_colour(0xAB, 0x0C, 0xFF), "#ab0cff");
}

// Escaping is one pass over the input, so text that already looks like an entity has its ampersand
// escaped again. The literal is split after \x07 because the following c is a hex digit and would
// otherwise join the escape.
TEST(ExportXmlEscape, EntitiesOnceAndForbiddenCharactersDropped) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"a & b <c> \"q\" 'x'", "a &amp; b &lt;c&gt; &quot;q&quot; &apos;x&apos;"},
      {"&amp;", "&amp;amp;"},
      {"a\rb\x07" "c\td\ne", "abc\td\ne"},
      {"x\xC2\x85y", "xy"},                 // U+0085, a C1 control
      {"p\xEF\xBF\xBEq\xEF\xBF\xBFr", "pqr"},  // U+FFFE, U+FFFF
      {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"},
  };
  for (const auto& c : cases) EXPECT_EQ(xml_escape(c.in), c.out) << c.in;
}

class ExportTextTest : public ::testing::Test {
 protected:
  // Built on first use and then kept for all tests of the fixture, so no test may rely on a fresh
  // font set.
  static ExportFontSet& fonts() {
    static ExportFontSet set;
    return set;
  }
  static std::string draw(std::string_view text, float size = 10) {
    ExportPage page{{}, &fonts(), 595, 842};
    draw_export_text(page, 28, 100, size, text, "#172638");
    return page.svg;
  }
  // Counts occurrences by resuming one byte after each match.
  static std::size_t count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(ExportTextTest, GroupsAndOutlines) {
  EXPECT_EQ(draw(""), "<g aria-label=\"\"></g>");
  EXPECT_EQ(draw("   "), "<g aria-label=\"   \"></g>");
  const std::string svg = draw("Hi & <b>");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test: the
  // group must open the SVG.
  EXPECT_EQ(svg.rfind("<g aria-label=\"Hi &amp; &lt;b&gt;\">", 0), 0u);
  // Roboto has 2048 units per em: size 10 scales by 10/2048, flipped.
  EXPECT_NE(svg.find("scale(0.0048828125 -0.0048828125)"), std::string::npos);
  // The text has eight characters, two of them spaces, which leaves six placed glyphs.
  EXPECT_EQ(count(svg, "<use fill=\"#172638\""), 6u);  // spaces have no outline
  EXPECT_EQ(count(svg, "<defs><path id=\""), 6u) << "H, i, &, <, b, > each outlined once";
  // A glyph seen again on the page is placed by reference, not outlined
  // again; a new page outlines it afresh.
  ExportPage page{{}, &fonts(), 595, 842};
  draw_export_text(page, 28, 100, 10, "Hi & <b>", "#172638");
  // Remembers the length after the first text, so that the checks below see only what the second
  // call appended.
  const std::size_t before = page.svg.size();
  draw_export_text(page, 28, 120, 10, "bib", "#172638");
  const std::string again = page.svg.substr(before);
  // The letters b and i were outlined by the first text, so "bib" adds three references and no
  // definition. On a new page the same word needs two definitions, one for each distinct letter.
  EXPECT_EQ(count(again, "<use fill="), 3u) << again;
  EXPECT_EQ(count(again, "<defs>"), 0u) << again;
  EXPECT_EQ(count(draw("bib"), "<defs>"), 2u);
  EXPECT_EQ(svg.find("Noto Color Emoji"), std::string::npos);
  // The invisible layer: every character, spaces too, placed where it is drawn.
  EXPECT_NE(svg.find("<text fill=\"none\" font-size=\"10\"><tspan x=\"28\" y=\"100\" textLength=\""), std::string::npos)
      << svg;
  // Six visible characters plus two spaces: unlike the outlines, the text layer must keep the
  // spaces.
  EXPECT_EQ(count(svg, "<tspan "), 8u);
  EXPECT_NE(svg.find("\">&amp;</tspan>"), std::string::npos);
  EXPECT_NE(svg.find("\">&lt;</tspan>"), std::string::npos);
  // The path data must begin with a move and its coordinates, followed by a real drawing command,
  // so an empty outline fails.
  EXPECT_TRUE(std::regex_search(svg, std::regex("d=\"M[-0-9. ]+[LQCZ]")));
}

TEST_F(ExportTextTest, EmojiClustersWrittenOnceAsText) {
  const struct {
    std::string text;
    std::string cluster;
  } cases[] = {
      {"Trip \xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"},  // flag: two indicators
      {"Wave \xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD", "\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD"},  // skin-tone modifier
  };
  // Both texts have a five-character word part, counting the space, hence five tspans. The emoji's
  // two code points must stay together in one text element; a copy in the tspans would make the
  // text appear twice.
  for (const auto& c : cases) {
    const std::string svg = draw(c.text);
    EXPECT_EQ(count(svg, "font-family=\"Noto Color Emoji\""), 1u) << svg;
    // The words go into the invisible layer, the emoji only into its own font.
    EXPECT_EQ(count(svg, "<tspan "), 5u) << svg;
    EXPECT_EQ(count(svg, c.cluster + "</tspan>"), 0u) << svg;
    EXPECT_NE(svg.find("font-family=\"Noto Color Emoji\" font-size=\"10\">" + c.cluster + "</text>"),
              std::string::npos);
  }
}

TEST_F(ExportTextTest, WrapsAgendaTexts) {
  const struct {
    std::string in;
    std::vector<std::string> out;
  } cases[] = {
      {"", {""}},
      {"a\n\nb", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\n", {"a"}},
      {"two \t\xC2\xA0 words", {"two words"}},
  };
  // Empty input still gives one empty line, but blank lines between words and a trailing line
  // break give none. A run of spaces, tabs and no-break spaces shrinks to one space.
  for (const auto& c : cases) EXPECT_EQ(wrap_agenda_text(fonts(), c.in), c.out) << c.in;

  // An overlong word breaks between clusters; an accented letter stays whole.
  std::string word;
  // Each round adds an e and a combining acute accent, three bytes forming one cluster. With no
  // space among the 120 clusters, the only way to wrap is inside the word.
  for (int i = 0; i < 120; ++i) word += "e\xCC\x81";
  const auto lines = wrap_agenda_text(fonts(), word);
  ASSERT_GE(lines.size(), 2u);
  std::string joined;
  for (const auto& line : lines) {
    EXPECT_LE(export_text_width(fonts(), line, 10), 515.0f);
    // A line cut between letter and accent would start with the accent's first byte, 0xCC, instead
    // of e.
    EXPECT_EQ(line.rfind("e", 0), 0u) << "a line starts inside a cluster";
    joined += line;
  }
  // Breaking a word must neither lose bytes nor insert a hyphen.
  EXPECT_EQ(joined, word);
}

TEST(ExportDates, PatternsAndRangeLine) {
  const Date d{year{2025}, March, day{3}};
  EXPECT_EQ(format_export_date(d, "yMMMMEEEEdd", languages::Language::en), "Monday, 03 March 2025");
  // Inside a date a month takes its format form.
  EXPECT_EQ(format_export_date(d, "yMMMMEEEEdd", languages::Language::pl), "poniedziałek, 03 marca 2025");
  // The time is given in seconds after midnight: 14 * 3600 + 5 * 60 = 50700, shown as 14:05.
  EXPECT_EQ(format_export_date_time({d, 14 * 3600 + 5 * 60, 0}, languages::Language::en), "03 Mar, 14:05");
  ExportOptions options;
  options.start = Date{year{2025}, March, day{1}};
  options.end = Date{year{2025}, March, day{31}};
  options.language = languages::Language::en;
  // No zone has been set yet, and the line then names UTC; the end date is printed as given.
  // Setting the zone below changes only that middle part.
  EXPECT_EQ(format_export_range_line(options, 2), "01 Mar 2025 - 31 Mar 2025  |  UTC  |  Calendar: 2");
  options.time_zone = date::locate_zone("Europe/Berlin");
  EXPECT_EQ(format_export_range_line(options, 3),
            "01 Mar 2025 - 31 Mar 2025  |  Europe/Berlin  |  Calendar: 3");
}

}  // namespace
}  // namespace qim_app_shared::calendar_export
