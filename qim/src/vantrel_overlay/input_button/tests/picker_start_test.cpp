/*
 * Checks both directions between a field's stored text and its picker: the date or the country and
 * digits a picker opens on, and the telephone value that its choice gives back.
 */
#include "vantrel_overlay/input_button/picker_start.h"

#include <gtest/gtest.h>

#include "vantrel_overlay/input_button/country_table.h"

namespace qim::vantrel_widgets::vantrel_input_button {
namespace {

TEST(PickerStart, DateOpensOnTheBoundDateOrToday) {
  const CivilDate today{2026, 12, 13};
  // Text that is not year-month-day opens on today, and so does the impossible 30 February, which
  // is not carried over into March.
  struct Case {
    std::string_view text;
    CivilDate want;
  } cases[] = {
      {" 2024-02-29 ", {2024, 2, 29}}, {" 2024-2-3 ", {2024, 2, 3}},
      {"29/02/2024", today},           {"2024-02-30", today}, {"", today},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(date_picker_start(c.text, today), c.want);
  }
}

TEST(PickerStart, TelephoneOpensOnCountryAndNationalDigits) {
  // A calling code shared by several countries goes to the default one, so +1 with CA gives
  // Canada. "0044" is not read as a calling code; its digits stay in the national part. An unknown
  // default ends at AF.
  struct Case {
    std::string_view text, default_iso, country, national;
  } cases[] = {
      {"+44 123", "", "GB", "123"},
      {"+1 212", "CA", "CA", "212"},
      {"++61 2 1234", "", "AU", "21234"},
      {"0044 12", "DE", "DE", "004412"},
      {"", "XX", "AF", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto s = telephone_picker_start(c.text, c.default_iso);
    EXPECT_EQ(countries()[s.country].iso, c.country);
    EXPECT_EQ(s.national, c.national);
  }
}

TEST(PickerStart, TelephoneSetValue) {
  const auto gb = default_country_index("GB");
  const auto v = telephone_picker_value(gb, "0123");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->number, "+44123");
  EXPECT_EQ(v->country, "GB");
  EXPECT_EQ(v->calling_code, "+44");
  EXPECT_EQ(v->national, "123");
  // Leading zeros are dropped for Britain, so "000" leaves no number to set. Italy keeps its zero.
  EXPECT_FALSE(telephone_picker_value(gb, "000"));
  EXPECT_EQ(telephone_picker_value(default_country_index("IT"), "06 123")->national, "06123");
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_input_button
