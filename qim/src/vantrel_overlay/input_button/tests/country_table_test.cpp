/*
 * Checks the path from stored telephone text to a country row and from typed digits back to a full
 * number. Stored text is first reduced to its digits, whose leading calling code selects the row,
 * with the default country deciding between equals. In the other direction a number is built from
 * a row's code and the digits, or refused when nothing usable is left.
 */
#include "vantrel_overlay/input_button/country_table.h"

#include <gtest/gtest.h>

#include "vantrel_overlay/input_button/value_text.h"

namespace qim::vantrel_widgets::vantrel_input_button {
namespace {

TEST(CountryTable, TableShape) {
  ASSERT_EQ(countries().size(), 244u);
  EXPECT_EQ(countries()[0].iso, "AF");
  EXPECT_EQ(countries()[default_country_index("GB")].calling_code, "44");
  // An unknown ISO code falls back to row 0, so a caller gets a valid index.
  EXPECT_EQ(default_country_index("??"), 0u);
}

TEST(CountryTable, CountryFromStoredDigits) {
  struct Case {
    std::string_view stored, default_iso, want;
  } cases[] = {
      {"+44 123", "", "GB"},      {"+61 2 9999 0000", "", "AU"}, {"+1 212 555", "", "US"},
      {"+1 416 555", "CA", "CA"},  // the default country shares the code
      {"+7 495", "", "RU"},       {"+7 727", "KZ", "KZ"},        {"+39 06", "", "IT"},
      {"+39 06", "VA", "VA"},     {"+441534 7", "", "JE"},       {"+358 9", "", "FI"},
      {"+590 1", "", "GP"},       {"+599 1", "", "CW"},          {"+262 1", "", "RE"},
      {"+212 5", "", "MA"},       {"+47 2", "", "NO"},           {"+64 9", "", "NZ"},
      {"+1684 1", "", "AS"},      {"0044 12", "DE", "DE"},       {"", "FR", "FR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // The plus sign is lost here, so "0044 12" becomes "004412". No code matches its zeros and the
    // default DE wins.
    const std::string digits = ascii_digits(c.stored);
    EXPECT_EQ(countries()[country_for_digits(digits, c.default_iso)].iso, c.want);
  }
}

TEST(CountryTable, InternationalNumber) {
  const auto& gb = countries()[default_country_index("GB")];
  const auto& it = countries()[default_country_index("IT")];
  const auto& sm = countries()[default_country_index("SM")];
  EXPECT_EQ(international_number(gb, "0123"), "+44123");
  EXPECT_EQ(international_number(gb, "00123"), "+440123");  // only one trunk zero goes
  EXPECT_EQ(international_number(gb, "000"), std::nullopt);
  EXPECT_EQ(international_number(gb, ""), std::nullopt);
  EXPECT_EQ(international_number(it, "0612345"), "+390612345");
  // Like Italy, this country keeps its leading zero, where GB drops one.
  EXPECT_EQ(international_number(sm, "0549"), "+3780549");
  EXPECT_EQ(international_number(it, "00"), std::nullopt);
}

TEST(CountryTable, ExtendedCodeTypedAgainIsKeptOnce) {
  const auto& gg = countries()[default_country_index("GG")];
  const auto& gb = countries()[default_country_index("GB")];
  // The zero goes first; the 1481 that follows repeats the end of the code 441481 and is not added
  // twice.
  EXPECT_EQ(international_number(gg, "01481234567"), "+441481234567");
  EXPECT_EQ(international_number(gg, "234567"), "+441481234567");
  EXPECT_EQ(international_number(gb, "1481234567"), "+441481234567");  // GB has no longer code to repeat
  EXPECT_EQ(international_number(gg, "1481"), "+4414811481");         // nothing would be left
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_input_button
