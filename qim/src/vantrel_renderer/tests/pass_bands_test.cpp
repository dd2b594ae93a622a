#include "vantrel_renderer/soft/pass_bands.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "base/tests/narrowed_cpus.h"

namespace qim::vantrel_renderer::soft {
namespace {

TEST(PassBands, DrawsOnNoMoreThreadsThanTheProcessMayUse) {
  // A process pinned to fewer cores than the machine has gains nothing from
  // more band threads than its cores: they only wait for one another.
  const std::size_t allowed = base::testing::allowed_cpus().size();
  for (std::size_t narrowed : {std::size_t(1), std::size_t(2)}) {
    if (narrowed > allowed) break;
    SCOPED_TRACE(narrowed);
    ASSERT_TRUE(base::testing::run_on_cpus(narrowed, [&] {
      PassBands bands;
      EXPECT_EQ(bands.threads(), narrowed);
      std::mutex mutex;
      std::set<std::thread::id> drawers;
      std::vector<int> drawn(64, 0);
      bands.run(std::uint32_t(drawn.size()), [&](std::uint32_t band) {
        std::lock_guard lock(mutex);
        drawers.insert(std::this_thread::get_id());
        ++drawn[band];
      });
      EXPECT_LE(drawers.size(), narrowed);
      EXPECT_EQ(std::vector<int>(drawn.size(), 1), drawn);
    }));
  }
}

}  // namespace
}  // namespace qim::vantrel_renderer::soft
