#include <gtest/gtest.h>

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
  gpu::Device& device = *context.renderer->device;
  GrowableBuffer buffer(device, "test instances", 16, gpu::usage::kVertex | gpu::usage::kCopyDst);

  EXPECT_TRUE(buffer.reserve(device, 1000, 60));
  EXPECT_EQ(buffer.capacity(), 1024u);
  for (int i = 0; i < 59; ++i) EXPECT_FALSE(buffer.reserve(device, 10, 60));
  EXPECT_FALSE(buffer.reserve(device, 900, 60));  // a large need breaks the run
  for (int i = 0; i < 59; ++i) EXPECT_FALSE(buffer.reserve(device, 10, 60));
  EXPECT_EQ(buffer.shrinks(), 0u);
  EXPECT_TRUE(buffer.reserve(device, 10, 60));
  EXPECT_EQ(buffer.capacity(), 16u);
  EXPECT_EQ(buffer.shrinks(), 1u);
}

}  // namespace
}  // namespace qim::vantrel_renderer
