/*
 * Exercises the recording backend without a real graphics device: work goes through the ordinary
 * device, encoder and surface calls, and the results are read back from a shared journal or from
 * scripted outcomes. The journal must be handed to the device at creation, and its counts are read
 * after submission.
 */
#include <gtest/gtest.h>

#include "gpu/recording/recording_backend.h"

namespace qim::gpu::recording {
namespace {

// Has a size but no native handle, the one condition the last test needs for surface creation to
// fail.
struct NoHandleWindow final : NativeWindow {
  Extent client_size() const override { return {10, 10}; }
  std::optional<void*> native_handle() const override { return std::nullopt; }
};

TEST(RecordingBackend, SubmittedPassesAreJournalledWithPipelineAndCounts) {
  auto journal = std::make_shared<Journal>();
  auto dev = create_device(journal);
  auto pipeline = dev->create_render_pipeline({"qim test pipeline"});
  auto buf = dev->create_buffer({"qim test instances", 64, usage::kVertex});
  dev->queue().write_buffer(*buf, 0, std::vector<std::uint8_t>(64));
  auto target = dev->create_texture({"t", {4, 4}});
  CommandEncoder enc("qim render encoder");
  {
    // The inner scope destroys the pass before finish() is called; no explicit end is issued, yet
    // one EndRenderPass is expected below.
    auto pass = enc.begin_render_pass({"pass", dev->create_view(target, {}), std::nullopt});
    pass.set_pipeline(pipeline);
    pass.set_vertex_buffer(buf);
    pass.draw(6, 3);
  }
  dev->queue().submit({enc.finish()});
  // WriteBuffer totals add up bytes, hence 64 for the single write.
  EXPECT_EQ(journal->total(CallKind::WriteBuffer), 64u);
  EXPECT_EQ(journal->count(CallKind::Draw, "qim test pipeline"), 1u);
  EXPECT_EQ(journal->count(CallKind::EndRenderPass), 1u);
  auto calls = journal->calls();
  auto draw = std::find_if(calls.begin(), calls.end(), [](auto& c) { return c.kind == CallKind::Draw; });
  // A draw's detail is its second argument, here 3 from draw(6, 3).
  EXPECT_EQ(draw->detail, 3u);
}

TEST(RecordingBackend, ScriptedSurfaceGivesOutcomesInOrderThenSuccess) {
  RecordingInstance instance({});
  auto surface = instance.create_headless_surface();
  // Fatal on failure, because the lines below dereference the result.
  ASSERT_TRUE(surface);
  auto dev = create_device(instance.journal());
  (*surface)->configure(*dev, {});
  // The script setter is reached through the concrete type, so the cast relies on this instance
  // making RecordingSurface objects.
  static_cast<RecordingSurface&>(**surface).script_acquire({AcquireStatus::Timeout, AcquireStatus::Outdated});
  EXPECT_EQ((*surface)->acquire().status, AcquireStatus::Timeout);
  EXPECT_EQ((*surface)->acquire().status, AcquireStatus::Outdated);
  // Both scripted outcomes are used up by now, so the third call succeeds and carries a texture.
  SurfaceTexture t = (*surface)->acquire();
  EXPECT_EQ(t.status, AcquireStatus::Success);
  EXPECT_TRUE(t.texture);
}

TEST(RecordingBackend, SurfaceNeedsTheWindowHandleOfItsThread) {
  RecordingInstance instance({});
  EXPECT_FALSE(instance.create_surface(NoHandleWindow{}));
}

}  // namespace
}  // namespace qim::gpu::recording
