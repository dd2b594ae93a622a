/*
 * Checks the functions that turn a field's text into numbers and dates and back. Parsing is strict
 * and gives no value on doubtful input; the caller-facing helpers then fall back, clamp or format.
 */
#include "vantrel_overlay/input_button/value_text.h"

#include <gtest/gtest.h>

#include "base/unicode_space.h"
#include "calendar_localization/calendar_text_set.h"

namespace qim::vantrel_widgets::vantrel_input_button {
namespace {

TEST(ValueText, WholeNumbers) {
  // Spaces are trimmed at the ends only, so "1 2" fails. Both 32-bit limits are accepted and one
  // past the upper limit is refused, not clamped. Digits outside ASCII do not count.
  struct Case {
    std::string_view text;
    std::optional<std::int32_t> want;
  } cases[] = {
      {" +007 ", 7}, {"-12", -12}, {"\xE2\x80\x83" "30\xC2\xA0", 30},  // em space and no-break space
      {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt}, {"+", std::nullopt}, {"", std::nullopt},
      {"1 2", std::nullopt}, {"--1", std::nullopt}, {"\xD9\xA3", std::nullopt},  // Arabic-Indic three
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_whole_number(c.text), c.want);
  }
  EXPECT_EQ(clamped_number("abc", 0, 120, 30), 30);
  // The empty text takes the fallback 50, which is itself clamped to the range 0 to 10.
  EXPECT_EQ(clamped_number("", 10, 0, 50), 10);  // bounds in either order
  EXPECT_EQ(clamped_number("-5", 0, 120, 30), 0);
}

TEST(ValueText, Blank) {
  EXPECT_TRUE(is_blank(" \t\xE3\x80\x80"));  // ideographic space
  EXPECT_FALSE(is_blank(" x "));
  EXPECT_EQ(qim::trim_unicode_space("\xC2\xA0" "a b\n"), "a b");
}

TEST(ValueText, StrictIsoDates) {
  // The year needs four digits, the month and day one or two. The day is checked against the month
  // and leap year: 29 February passes in 2024 but not in 2023.
  struct Case {
    std::string_view text;
    std::optional<CivilDate> want;
  } cases[] = {
      {" 2024-2-3 ", CivilDate{2024, 2, 3}},
      {"2024-02-29", CivilDate{2024, 2, 29}},
      {"2023-02-29", std::nullopt},
      {"2024-02-30", std::nullopt},
      {"2024-13-01", std::nullopt},
      {"29/02/2024", std::nullopt},
      {"2024-02-03x", std::nullopt},
      {"24-02-03", std::nullopt},
      {"2024-002-03", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_iso_date(c.text), c.want);
  }
}

TEST(ValueText, DateFormats) {
  const std::string_view english = calendar_localization::kEnglishCalendarTexts.locale;
  EXPECT_EQ(format_short_date(*parse_iso_date("2026-01-05"), english), "05 Jan 2026");
  EXPECT_EQ(format_iso_date(CivilDate{2024, 2, 3}), "2024-02-03");
  EXPECT_EQ(format_short_date(CivilDate{2024, 12, 31}, english), "31 Dec 2024");
  // The locale changes the month's name, while the order of day, month and year stays.
  EXPECT_EQ(format_short_date(CivilDate{2024, 12, 31}, "pl"), "31 gru 2024");
}

// Signs, brackets and the Arabic-Indic three are dropped, but the bracketed 0 remains.
TEST(ValueText, AsciiDigits) { EXPECT_EQ(ascii_digits("+44 (0)12-3\xD9\xA3"), "440123"); }

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_input_button
