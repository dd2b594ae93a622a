#include <cstddef>
#include <thread>

#include <gtest/gtest.h>

#include "vantrelGlyph/recycled_block.h"

namespace qim::vantrel_glyph {
namespace {

TEST(RecycledBlock, ReleasedBlockServesTheNextOfItsSizeOnThisThread) {
  // Blocks left by earlier cases would compete for the request below.
  recycled_block_trim();
  ASSERT_EQ(recycled_block_free_bytes(), 0u);
  std::byte* first = nullptr;
  {
    RecycledBlock a(200000);
    ASSERT_GE(a.capacity(), 200000u);
    first = a.data();
  }
  RecycledBlock again(190000);
  EXPECT_EQ(again.data(), first);
  EXPECT_GE(again.capacity(), 190000u);

  // Another thread has its own list and never receives this thread's blocks.
  std::byte* elsewhere = nullptr;
  {
    RecycledBlock kept(200000);
    std::byte* kept_data = kept.data();
    { RecycledBlock drop(std::move(kept)); }
    std::thread([&] {
      RecycledBlock b(200000);
      elsewhere = b.data();
    }).join();
    EXPECT_NE(elsewhere, kept_data);
  }
}

TEST(RecycledBlock, TooSmallOrFarTooLargeBlocksAreNotReused) {
  std::byte* small_data = nullptr;
  {
    RecycledBlock small(20000);
    small_data = small.data();
  }
  RecycledBlock bigger(50000);  // the free 20,000 bytes cannot hold it
  EXPECT_NE(bigger.data(), small_data);
  EXPECT_GE(bigger.capacity(), 50000u);
  {
    RecycledBlock large(1 << 20);
  }
  RecycledBlock modest(30000);  // a free MiB is not spent on 30,000 bytes
  EXPECT_LT(modest.capacity(), std::size_t(1) << 20);
}

TEST(RecycledBlock, FreeListIsBounded) {
  {
    RecycledBlock huge(32u << 20);  // above the largest kept block
  }
  EXPECT_LE(recycled_block_free_bytes(), std::size_t(16) << 20);
  for (int i = 0; i < 20; ++i) {
    RecycledBlock a(7u << 20), b(7u << 20), c(7u << 20);
  }
  EXPECT_LE(recycled_block_free_bytes(), std::size_t(16) << 20);
}

}  // namespace
}  // namespace qim::vantrel_glyph
