#include <string>

#include <gtest/gtest.h>

#include "vantrelGlyph/layout_common.h"

namespace qim::vantrel_glyph {
namespace {

TEST(RightToLeft, FoundWhereverItStandsInALongLine) {
  const std::string plain(10'000, 'w');
  const std::string hebrew = "\xD7\xA9";      // shin
  const std::string arabic_digit = "\xD9\xA3";  // Arabic-Indic three
  struct Case {
    std::string text;
    bool rtl;
  } cases[] = {
      {"", false},
      {plain, false},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80 \xE2\x80\xA6", false},
      {hebrew, true},
      {"abc" + hebrew, true},
      {plain + hebrew, true},
      {plain.substr(0, 9'997) + hebrew + "x", true},
      {hebrew + plain, true},
      // Across the boundary of eight bytes: its first byte the last of them.
      {plain.substr(0, 7) + hebrew + plain.substr(0, 8), true},
      {plain.substr(0, 15) + hebrew + plain.substr(0, 8), true},
      {plain.substr(0, 13) + arabic_digit + plain.substr(0, 13), true},
      // A stray continuation byte is passed over.
      {"\x80" + plain.substr(0, 20) + "\xC3\xA9", false},
      {"\x80" + plain.substr(0, 20) + hebrew, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.size());
    EXPECT_EQ(has_right_to_left(c.text), c.rtl);
  }
}

}  // namespace
}  // namespace qim::vantrel_glyph
