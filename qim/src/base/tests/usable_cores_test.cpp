/*
 * Compares usable_cores with the affinity of the calling thread, first as it stands and then on
 * threads narrowed to fewer CPUs.
 */
#include "base/usable_cores.h"

#include <gtest/gtest.h>

#include "base/tests/narrowed_cpus.h"

namespace qim::base {
namespace {

TEST(UsableCores, FollowsTheCpusTheThreadMayRunOn) {
  const std::size_t allowed = testing::allowed_cpus().size();
  ASSERT_GE(allowed, 1u);
  EXPECT_EQ(usable_cores(), allowed);
  for (std::size_t narrowed : {std::size_t(1), std::size_t(2), std::size_t(3)}) {
    // A machine with fewer CPUs ends the loop early instead of failing.
    if (narrowed > allowed) break;
    SCOPED_TRACE(narrowed);
    unsigned seen = 0;
    ASSERT_TRUE(testing::run_on_cpus(narrowed, [&] { seen = usable_cores(); }));
    EXPECT_EQ(seen, narrowed);
  }
}

}  // namespace
}  // namespace qim::base
