/*
 * Checks that the difference between two texts is reported as one span, and that offsets convert
 * between bytes and characters. The cases use multi-byte UTF-8 letters, where the two kinds of
 * offset part ways.
 */
#include "vantrel_app/accessibility/text_change.h"

#include <gtest/gtest.h>

namespace qim::vantrel_app::accessibility {
namespace {

// `want` lists the character offset, the text removed and the text inserted. From "héllo" to
// "héLlo" the offset is 2, though the changed letter sits at byte 3.
struct TextCase {
  const char* what;
  const char* before;
  const char* after;
  TextChange want;
};

// Offsets count characters, and a change never starts or ends inside one:
// a screen reader speaks what was inserted, so half a character is noise.
const TextCase kTextCases[] = {
    {"typed into an empty field", "", "ab@c", {0, "", "ab@c"}},
    {"typed at the end", "ab", "ab@", {2, "", "@"}},
    {"typed in the middle", "abc", "abXc", {2, "", "X"}},
    {"deleted at the end", "aaa", "aa", {2, "a", ""}},
    {"deleted all", "héllo", "", {0, "héllo", ""}},
    {"replaced after a wide character", "héllo", "héLlo", {2, "l", "L"}},
    {"one accent for another, same first byte", "a\xC3\xA9", "a\xC3\xA8", {1, "\xC3\xA9", "\xC3\xA8"}},
    {"same last byte, different first byte", "\xC3\xA9", "\xC4\xA9", {0, "\xC3\xA9", "\xC4\xA9"}},
    {"a repeated letter typed", "aa", "aaa", {2, "", "a"}},
    {"nothing changed", "same", "same", {4, "", ""}},
};

// Where several spans would explain a change, the latest is expected: "aa" to "aaa" is an
// insertion at 2, not at 0.
TEST(TextChange, NamesTheOneChangedSpanInWholeCharacters) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(text_change(c.before, c.after), c.want);
  }
}

TEST(TextChange, OffsetsConvertBetweenBytesAndCharacters) {
  // The characters start at bytes 0, 1, 3 and 6, seven bytes in all; offsets past the end are
  // expected to stop at the end, as 99 and 9 do below.
  const std::string text = "aé€b";  // 1, 2, 3 and 1 bytes
  EXPECT_EQ(char_offset(text, 0), 0u);
  EXPECT_EQ(char_offset(text, 3), 2u);
  EXPECT_EQ(char_offset(text, 4), 2u) << "inside the euro sign counts from its start";
  EXPECT_EQ(char_offset(text, 99), 4u);
  EXPECT_EQ(byte_offset(text, 2), 3u);
  EXPECT_EQ(byte_offset(text, 4), text.size());
  EXPECT_EQ(byte_offset(text, 9), text.size());
}

}  // namespace
}  // namespace qim::vantrel_app::accessibility
