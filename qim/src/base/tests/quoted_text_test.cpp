/*
 * Checks quoted_text against a table: plain text, spaces and UTF-8 letters stay as they are
 * between double quotes, while quotes, backslashes and control characters become escapes.
 */
#include "base/quoted_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qim {
namespace {

TEST(QuotedText, EscapesLikeAQuotedString) {
  struct Case { std::string in, out; };
  // The explicit lengths keep the NUL inside its input.
  const std::vector<Case> cases = {
      {"bogus", "\"bogus\""},
      {"", "\"\""},
      {"System ", "\"System \""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"x\ny\tz", "\"x\\ny\\tz\""},
      {std::string("\x1b", 1), "\"\\u{1b}\""},
      {"Grüße", "\"Grüße\""},
      {std::string("\r\0\x7f", 3), "\"\\r\\0\\u{7f}\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(quoted_text(c.in), c.out);
  }
}

}  // namespace
}  // namespace qim
