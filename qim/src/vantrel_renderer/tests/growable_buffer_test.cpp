/*
 * Drives the buffer through sequences of capacity requests and content writes on recording
 * devices, checking when storage is replaced and which bytes are sent. Both tests depend on order:
 * the shrink test counts consecutive small requests, and each write case starts from the bytes
 * left by the previous one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gpu/recording/recording_backend.h"
#include "vantrel_renderer/growable_buffer.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_surface.h"

namespace qim::vantrel_renderer {
namespace {

TEST(GrowableBuffer, ShrinksOnlyAfterAnUnbrokenRunOfSmallNeedsAndCountsIt) {
  auto instance = std::make_shared<gpu::recording::RecordingInstance>(gpu::recording::Options{});
  RenderContext context = std::move(*render_context_create(
      RenderSurface{instance, *instance->create_headless_surface(), nullptr, 100, 100},
      {std::make_shared<interop::DeviceHealth>(), 1501}));
  // The reference is valid only while the context above stays alive.
  gpu::Device& device = *context.renderer->device;
  GrowableBuffer buffer(device, "test instances", 16, gpu::usage::kVertex | gpu::usage::kCopyDst);

  // True means the storage was replaced, whether it grew or shrank. Here 1000 is rounded up to
  // 1024.
  EXPECT_TRUE(buffer.reserve(device, 1000, 60));
  EXPECT_EQ(buffer.capacity(), 1024u);
  for (int i = 0; i < 59; ++i) EXPECT_FALSE(buffer.reserve(device, 10, 60));
  EXPECT_FALSE(buffer.reserve(device, 900, 60));  // a large need breaks the run
  // The request for 900 restarted the count, so these 59 are still one short of the 60 required.
  // The next small request completes the run and takes the capacity from 1024 to 16.
  for (int i = 0; i < 59; ++i) EXPECT_FALSE(buffer.reserve(device, 10, 60));
  EXPECT_EQ(buffer.shrinks(), 0u);
  EXPECT_TRUE(buffer.reserve(device, 10, 60));
  EXPECT_EQ(buffer.capacity(), 16u);
  EXPECT_EQ(buffer.shrinks(), 1u);
}

TEST(GrowableBuffer, WritesOnlyTheBytesThatDifferFromWhatItHolds) {
  auto journal = std::make_shared<gpu::recording::Journal>();
  auto device = gpu::recording::create_device(journal);
  GrowableBuffer buffer(*device, "test instances", 16, gpu::usage::kVertex | gpu::usage::kCopyDst);
  buffer.reserve(*device, 8, 60);
  std::vector<std::uint8_t> bytes(64, 1);
  // The offset is compared only when something is sent; for cases sending nothing it is a
  // placeholder.
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> change;
    std::uint64_t offset, sent;
  };
  // Ranges widen to four-byte boundaries: byte 21 lies in the word 20 to 23, and changes at 2 and
  // 45 become the span 0 to 48. Reordering the cases would change what the buffer already holds
  // and so the expected sizes.
  const std::vector<Case> cases = {
      {"first write sends everything", [](auto&) {}, 0, 64},
      {"the same bytes send nothing", [](auto&) {}, 0, 0},
      {"one byte sends its aligned word", [](auto& b) { b[21] = 9; }, 20, 4},
      {"two far bytes send the span between", [](auto& b) { b[2] = 7, b[45] = 7; }, 0, 48},
      {"growth sends the new tail", [](auto& b) { b.resize(96, 3); }, 64, 32},
      {"shrinking with equal bytes sends nothing", [](auto& b) { b.resize(80); }, 0, 0},
  };
  for (const Case& c : cases) {
    // Clearing first makes the counts below cover this one write.
    journal->clear();
    c.change(bytes);
    EXPECT_EQ(buffer.write_changed(*device, bytes), c.sent) << c.what;
    const auto calls = journal->calls();
    if (c.sent == 0) {
      EXPECT_EQ(journal->count(gpu::recording::CallKind::WriteBuffer), 0u) << c.what;
      continue;
    }
    ASSERT_EQ(journal->count(gpu::recording::CallKind::WriteBuffer), 1u) << c.what;
    for (const auto& call : calls)
      if (call.kind == gpu::recording::CallKind::WriteBuffer) {
        EXPECT_EQ(call.detail, c.offset) << c.what;
        EXPECT_EQ(call.amount, c.sent) << c.what;
      }
  }
  buffer.reserve(*device, 1000, 60);  // a replacement holds nothing yet
  journal->clear();
  // The bytes are the same 80 as after the last case, yet all are sent, because the comparison
  // must not use contents of the replaced storage.
  EXPECT_EQ(buffer.write_changed(*device, bytes), bytes.size());
}

}  // namespace
}  // namespace qim::vantrel_renderer
