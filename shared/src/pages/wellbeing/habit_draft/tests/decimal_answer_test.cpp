/*
 * Runs the decimal parser over accepted and refused texts and compares the results in millionths.
 */
#include "pages/wellbeing/habit_draft/decimal_answer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qim_app_shared::pages::wellbeing {
namespace {

// Builds the expected value in a loop because 24 nines don't fit a 64-bit integer literal.
__int128 nines(int digits) {
  __int128 v = 0;
  for (int i = 0; i < digits; ++i) v = v * 10 + 9;
  return v;
}

TEST(DecimalAnswer, ReadsMillionths) {
  struct Case {
    std::string text;
    std::optional<__int128> want;
  };
  // Covers both digit limits (18 before the point, 6 after) at and beyond the edge, and trimming
  // of Unicode spaces; a space inside the number is refused.
  const Case cases[] = {
      {" 12.5 ", 12'500'000},
      {"-0.000001", -1},
      {"0012", 12'000'000},
      {"-0", 0},
      {"7", 7'000'000},
      {"\u00a03.25\u3000", 3'250'000},
      {"999999999999999999.999999", nines(24)},
      {"5.", std::nullopt},
      {".5", std::nullopt},
      {"+1", std::nullopt},
      {"1e3", std::nullopt},
      {"1,5", std::nullopt},
      {"1.2.3", std::nullopt},
      {"--1", std::nullopt},
      {"1234567890123456789", std::nullopt},
      {"0.1234567", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"1 2", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto got = parse_decimal_answer(c.text);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) { EXPECT_TRUE(*got == *c.want); }
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
