#include <gtest/gtest.h>

#include <string_view>

#include "vantrel_renderer/change_signature.h"

namespace qim::vantrel_renderer {
namespace {

TEST(ChangeSignature, ZeroKeySipHash13MatchesKnownDigests) {
  struct Case {
    std::string_view text;
    std::uint64_t want;
  } cases[] = {
      {"a", 0x407448d2b89b1813ull},
      {"abc", 0xc03bc3a0042630f2ull},
      {"12345678", 0x3489982430560a87ull},
      {"hello world, long input!", 0xfc44dce878acc74full},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(siphash13({reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size()}), c.want);
  }
}

}  // namespace
}  // namespace qim::vantrel_renderer
