/*
 * Checks white space trimming in two ways. One test walks the whole code point range and compares
 * the classifier and the trimmer with ICU; the other feeds the trimmer byte strings that are
 * broken UTF-8 or look almost like a space.
 */
#include "base/unicode_space.h"

#include <string>

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace qim {
namespace {

// The append macro checks nothing, so `c` must be a code point that has a UTF-8 form; the loop
// below skips surrogates before calling.
std::string utf8_of(UChar32 c) {
  char bytes[U8_MAX_LENGTH];
  std::int32_t length = 0;
  U8_APPEND_UNSAFE(bytes, length, c);
  return std::string(bytes, std::size_t(length));
}

// ICU is the outside witness: every code point it gives White_Space is
// trimmed at either end, and no other one is.
TEST(UnicodeSpace, TrimsExactlyWhatIcuCallsWhiteSpace) {
  int differences = 0;
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    if (U_IS_SURROGATE(c)) continue;
    const bool white = u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
    const std::string one = utf8_of(c);
    // The "x" in the middle shows that both ends are trimmed and that trimming stops at text.
    const std::string text = one + "x" + one;
    const std::string_view want = white ? std::string_view("x") : std::string_view(text);
    if (is_unicode_space(char32_t(c)) != white || trim_unicode_space(text) != want) {
      // The first five differences are printed and the rest counted, so a wrong range cannot flood
      // the log.
      if (++differences <= 5) ADD_FAILURE() << "U+" << std::hex << c << (white ? " is" : " is not") << " White_Space";
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(UnicodeSpace, MalformedBytesCountAsTextAndInnerSpaceStays) {
  struct Case {
    const char* name;
    std::string text;
    std::string want;
  };
  // A literal is split where the next letter would be read as part of a hex escape: "\x83a" would
  // be one escape.
  const Case cases[] = {
      {"empty", "", ""},
      {"only spaces of several widths", " \t\xC2\xA0\xE3\x80\x80\xE2\x80\xA9", ""},
      {"inner space kept", "\xE2\x80\x83" "a \xC2\xA0 b" "\n", "a \xC2\xA0 b"},
      // A lone Latin-1 no-break space byte is not UTF-8 for U+00A0.
      {"lone continuation byte before", "\xA0x", "\xA0x"},
      {"lone continuation byte after a space", "x \xA0", "x \xA0"},
      {"overlong space", "\xC0\xA0x\xC0\xA0", "\xC0\xA0x\xC0\xA0"},
      {"cut three-byte space at the end", " x\xE2\x80", "x\xE2\x80"},
      {"space followed by a stray continuation", "x\xE2\x80\x80\x80", "x\xE2\x80\x80\x80"},
      {"zero width space is not white space", "\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},
      {"byte order mark is not white space", "x\xEF\xBB\xBF", "x\xEF\xBB\xBF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(trim_unicode_space(c.text), c.want);
  }
}

}  // namespace
}  // namespace qim
