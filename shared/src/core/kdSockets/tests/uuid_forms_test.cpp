#include <gtest/gtest.h>

#include <string>

#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

TEST(UuidForms, EveryUsualSpellingGivesTheSameBytes) {
  const auto want = parse_uuid_any_form("0123abcd-4567-89ef-0123-456789abcdef");
  ASSERT_TRUE(want);
  EXPECT_EQ((*want)[0], 0x01);
  EXPECT_EQ((*want)[15], 0xef);
  for (const char* text : {"0123abcd456789ef0123456789abcdef", "0123ABCD-4567-89EF-0123-456789ABCDEF",
                           "{0123abcd-4567-89ef-0123-456789abcdef}", "urn:uuid:0123abcd-4567-89ef-0123-456789abcdef",
                           "URN:UUID:0123ABCD-4567-89ef-0123-456789abcdef"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse_uuid_any_form(text), want);
    EXPECT_TRUE(is_identifying_uuid(text));
  }
}

TEST(UuidForms, MisspellingsAndTheNilUuid) {
  struct Case {
    const char* text;
    bool parses;
  };
  const Case cases[] = {
      {"00000000-0000-0000-0000-000000000000", true},
      {"{00000000000000000000000000000000}", false},  // braces only around the hyphenated form
      {"0123abcd-4567-89ef-0123-456789abcde", false},
      {"0123abcd-4567-89ef-0123-456789abcdeg", false},
      {"0123abcd4-567-89ef-0123-456789abcdef", false},
      {"{0123abcd-4567-89ef-0123-456789abcdef", false},
      {"(0123abcd-4567-89ef-0123-456789abcdef)", false},
      {"urn:uuid:0123abcd456789ef0123456789abcdef", false},
      {" 0123abcd-4567-89ef-0123-456789abcdef", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_uuid_any_form(c.text).has_value(), c.parses);
    EXPECT_FALSE(is_identifying_uuid(c.text));
  }
  EXPECT_FALSE(is_canonical_uuid("00000000-0000-0000-0000-000000000000"));
  EXPECT_FALSE(is_canonical_uuid("0123ABCD-4567-89EF-0123-456789ABCDEF"));
}

}  // namespace
}  // namespace qim_app_shared::core::kd_sockets
