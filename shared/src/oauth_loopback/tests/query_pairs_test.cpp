/*
 * Checks splitting, form decoding and the "state" walk on literal queries.
 */
#include <gtest/gtest.h>

#include "oauth_loopback/query_pairs.h"

namespace qim_app_shared::oauth_loopback {
namespace {

TEST(QueryPairs, PiecesSplitAtTheFirstEqualsAndDecodeAsFormData) {
  // "%2b" stays a plus while the bare "+" becomes a space, "%4" lacks a digit and is kept, and the
  // lone byte of "%ff" becomes U+FFFD.
  const auto pairs = query_pairs("a=1&&b&c=x=y&d=%41%2b+z&e=%4&f=%ff&=v");
  const std::vector<QueryPair> expected = {
      {"a", "1"}, {"b", ""}, {"c", "x=y"}, {"d", "A+ z"}, {"e", "%4"}, {"f", "\xef\xbf\xbd"}, {"", "v"}};
  EXPECT_EQ(pairs, expected);
  // The first "state" wins and the walk stops after it.
  const auto states = query_pairs("x=1&state=S&state=T");
  auto it = states.cbegin();
  const auto first = query_find_state(it, states.cend());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->second, "S");
  EXPECT_EQ(it->second, "T");
}

}  // namespace
}  // namespace qim_app_shared::oauth_loopback
