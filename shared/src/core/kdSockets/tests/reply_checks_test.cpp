/*
 * Pins down two checks on a reply: whether its content type names JSON, and whether its numbers
 * fit the types they are read into.
 */
#include "core/kdSockets/reply_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace qim_app_shared::core::kd_sockets {
namespace {

TEST(ReplyChecks, ContentTypesThatNameJson) {
  EXPECT_TRUE(is_json_content_type("application/json"));
  // Case, outer spaces and parameters do not matter, but "json" must end the subtype:
  // "problem+json" passes, while "json+html" and "jsonx" do not.
  EXPECT_TRUE(is_json_content_type(" Application/JSON ; charset=UTF-8"));
  EXPECT_TRUE(is_json_content_type("application/problem+json"));
  EXPECT_FALSE(is_json_content_type("text/html; charset=UTF-8"));
  EXPECT_FALSE(is_json_content_type("text/json+html"));
  EXPECT_FALSE(is_json_content_type("application/jsonx"));
  EXPECT_FALSE(is_json_content_type(""));
}

TEST(ReplyChecks, NumbersMustFitAField) {
  struct Case {
    const char* number;
    bool fits;
  };
  // Integers are bounded by the unsigned and signed 64-bit ranges, others by the range of a
  // double. The exponent alone does not decide: 0.00001e309 is 1e304 and fits, 100000e304 is 1e309
  // and does not. Values too small for a double and zero with a huge exponent still fit.
  const Case cases[] = {
      {"0", true},
      {"-0", true},
      {"18446744073709551615", true},
      {"18446744073709551616", false},
      {"99999999999999999999", false},
      {"-9223372036854775808", true},
      {"-9223372036854775809", false},
      {"1.7976931348623157e308", true},
      {"1.8e308", false},
      {"1e400", false},
      {"-1E+400", false},
      {"0.00001e309", true},
      {"100000e304", false},
      {"1e-400", true},
      {"0.0e999999999999", true},
      {"2.5", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    // Deep inside, past members and elements of every kind.
    const std::string body = std::string(R"({"a":[true,null,"1e400",{"b":[)") + c.number + "]}],\"c\":{}}";
    // The body also holds "1e400" in quotes, which must not be taken for a number, or the fitting
    // rows would fail.
    EXPECT_EQ(bool(reply_numbers_fit(body)), c.fits);
    EXPECT_EQ(bool(reply_numbers_fit(c.number)), c.fits) << "a number alone";
  }
  EXPECT_TRUE(reply_numbers_fit("not JSON 1e400")) << "left to the reply's reader";
}

}  // namespace
}  // namespace qim_app_shared::core::kd_sockets
