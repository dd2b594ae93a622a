/*
 * Pins how Result and Error compare and how Results chain. Equality looks at the value or the
 * error held, and an error's kind counts as well as its message. A chain carries its first failure
 * to the end.
 */
#include "base/error.h"

#include <gtest/gtest.h>

namespace qim {
namespace {

Result<int> value(int v) { return v; }
Result<int> failure(const char* message) { return fail(message); }

TEST(Result, ComparesLikeTheValueOrErrorItHolds) {
  struct Case {
    const char* what;
    Result<int> a;
    Result<int> b;
    bool equal;
  };
  const Case cases[] = {
      {"same value", value(3), value(3), true},
      {"other value", value(3), value(4), false},
      {"same error", failure("Disk full."), failure("Disk full."), true},
      {"other error", failure("Disk full."), failure("Offline."), false},
      {"value and error", value(3), failure("Disk full."), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.a == c.b, c.equal);
    // Equality must not depend on which side holds the value and which the error.
    EXPECT_EQ(c.b == c.a, c.equal);
  }
}

TEST(Result, ComparesWithAPlainValueAndAFailure) {
  EXPECT_TRUE(value(3) == 3);
  EXPECT_FALSE(failure("Offline.") == 3);
  EXPECT_TRUE(failure("Offline.") == fail("Offline."));
  EXPECT_FALSE(value(3) == fail("Offline."));
}

// Two separate objects share one name on purpose: a kind is told apart by which object it is, so
// matching by name would break the test below.
const ErrorKind kStale{"stale"};
const ErrorKind kAlsoStale{"stale"};

TEST(Error, IsOfTheKindItWasMadeWithAndNoOtherOfTheSameName) {
  const Error stale = fail(kStale, "Cancelled.").value();
  EXPECT_TRUE(stale.is(kStale));
  EXPECT_FALSE(stale.is(kAlsoStale));
  EXPECT_EQ(stale.message, "Cancelled.");
  // The same words without the kind are another failure.
  EXPECT_FALSE(Error("Cancelled.").is(kStale));
  EXPECT_FALSE(stale == Error("Cancelled."));
}

TEST(Result, ChainsThroughFunctionsThatReturnResults) {
  const auto half = [](int v) -> Result<int> {
    if (v % 2 != 0) return fail("odd");
    return v / 2;
  };
  EXPECT_EQ(value(8).and_then(half).and_then(half), value(2));
  // 6 halves to 3, which is odd, so the second half fails; map then leaves the error alone and its
  // function never runs.
  const Result<int> stopped = value(6).and_then(half).and_then(half).map([](int v) { return v + 1; });
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().message, "odd");
}

}  // namespace
}  // namespace qim
