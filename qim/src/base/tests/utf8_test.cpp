/*
 * Covers UTF-8 validity, the mapping between character and byte offsets, and repair and UTF-16
 * conversion, using characters of one to four bytes.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

namespace qim::utf8 {
namespace {

TEST(Utf8, ValidityTable) {
  struct Case {
    const char* name;
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"ascii", "hello", true},
      {"two byte", "\xC3\xA9", true},
      {"three byte", "\xE2\x82\xAC", true},
      {"four byte", "\xF0\x9F\x98\x80", true},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"past max", "\xF4\x90\x80\x80", false},
      {"truncated", "\xE2\x82", false},
      {"lone continuation", "\x80", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_valid(c.bytes), c.valid);
  }
}

TEST(Utf8, CharOffsetsMapToBytes) {
  // The characters start at bytes 0, 1, 3, 6 and 10, and the string is 11 bytes long. Byte 8 is
  // inside the emoji and falls back to 6; byte 2 is inside é and falls back to 1.
  const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
  EXPECT_EQ(char_count(s), 5u);
  EXPECT_EQ(byte_offset_of_char(s, 0), 0u);
  EXPECT_EQ(byte_offset_of_char(s, 2), 3u);
  EXPECT_EQ(byte_offset_of_char(s, 3), 6u);
  EXPECT_EQ(byte_offset_of_char(s, 4), 10u);
  EXPECT_EQ(byte_offset_of_char(s, 99), s.size());
  EXPECT_EQ(floor_char_boundary(s, 8), 6u);
  EXPECT_EQ(floor_char_boundary(s, 2), 1u);
}

TEST(Utf8, RoundTripsAndSanitizes) {
  std::string s;
  for (char32_t cp : {U'A', U'\u00E9', U'\u20AC', U'\U0001F600'}) append(s, cp);
  EXPECT_EQ(from_utf16(to_utf16(s)), s);
  EXPECT_EQ(to_utf16(s).size(), 5u);  // the emoji takes a surrogate pair
  // The cut-off pair E2 82 gives one replacement character, not two.
  EXPECT_EQ(sanitize("a\xFF" "b\xE2\x82"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  // A high surrogate followed by an ordinary letter is replaced alone and the letter survives.
  EXPECT_EQ(from_utf16(u"\xD800x"), "\xEF\xBF\xBDx");
}

}  // namespace
}  // namespace qim::utf8
