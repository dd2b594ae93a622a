/*
 * Pins case folding to the ASCII letters alone: UTF-8 letters and the signs that border A-Z and
 * a-z keep their bytes.
 */
#include "base/ascii_case.h"

#include <gtest/gtest.h>

namespace qim {
namespace {

TEST(AsciiCase, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(ascii_lower("Vulkan DX12 gl"), "vulkan dx12 gl");
  EXPECT_EQ(ascii_lower("ÄÖ@[`{"), "ÄÖ@[`{");
}

TEST(AsciiCase, ComparesIgnoringAsciiCaseOnly) {
  struct Case { const char* a; const char* b; bool equal; };
  // '@' (0x40) and the backtick (0x60) differ by 0x20, just as 'A' and 'a' do, so folding by that
  // bit alone would wrongly match them.
  const Case cases[] = {
      {"DX12", "dx12", true},     {"Default", "default", true}, {"gl", "gles", false},
      {"", "", true},             {"@", "`", false},            {"Ä", "ä", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " ~ " + c.b);
    EXPECT_EQ(ascii_iequals(c.a, c.b), c.equal);
  }
}

}  // namespace
}  // namespace qim
