/*
 * Drives a renderer with attach, detach and renderable commands and with frame requests, all
 * against a recording GPU instance that needs no real device. Results are read from two places:
 * the renderer's own fields, and the journal of GPU calls that the instance keeps. Each test
 * builds its own fixture under a different id, so no renderer state carries over between tests.
 */
#include <gtest/gtest.h>

#include "gpu/recording/recording_backend.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_binding.h"
#include "vantrel_renderer/runtime_renderer_surface.h"
#include "scene_fixture.h"

namespace qim::vantrel_renderer {
namespace {

using gpu::recording::CallKind;

struct Fixture {
  std::shared_ptr<gpu::recording::RecordingInstance> instance =
      std::make_shared<gpu::recording::RecordingInstance>(gpu::recording::Options{});
  std::shared_ptr<gpu::recording::Journal> journal = instance->journal();
  // Handed to the context at creation and also kept here, so a test can change the surface
  // generation behind the renderer's back.
  std::shared_ptr<BindingState> state = std::make_shared<BindingState>();
  RenderContext context;
  explicit Fixture(std::uint64_t id) {
    context = std::move(*render_context_create(
        RenderSurface{instance, *instance->create_headless_surface(), nullptr, 1280, 720},
        {std::make_shared<interop::DeviceHealth>(), id, 0, state}));
    // Drops the calls made while creating the context; the exact Poll counts below then cover only
    // what the test itself triggers.
    journal->clear();
  }
  Renderer& r() { return *context.renderer; }
  // Makes a new surface on each call. The owner is the caller's choice, so a test can name a
  // renderer other than the one it sends the command to.
  SurfaceBinding binding(const Renderer* owner, std::uint32_t w, std::uint32_t h) {
    return SurfaceBinding{*instance->create_headless_surface(), nullptr, owner, std::make_shared<BindingState>(), w, h};
  }
};

TEST(SurfaceBinding, ForeignBindingIsRefusedAndTheCurrentSurfaceStays) {
  Fixture f(1101);
  Renderer other;
  auto before = f.r().surface;
  // The binding names `other` but goes to the fixture's renderer. The refusal must leave both the
  // surface and the bound window 0 untouched.
  auto result = renderer_apply_surface_command(f.r(), AttachSurface{9, f.binding(&other, 10, 10)});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "surface attach: surface binding belongs to a different renderer instance");
  EXPECT_EQ(f.r().surface, before);
  EXPECT_EQ(f.r().bound_window, 0u);
}

TEST(SurfaceBinding, AttachResizesConfiguresAndBindsTheWindow) {
  Fixture f(1102);
  auto binding = f.binding(&f.r(), 640, 480);
  auto surface = binding.surface;
  ASSERT_TRUE(renderer_apply_surface_command(f.r(), AttachSurface{9, binding}));
  EXPECT_EQ(f.r().bound_window, 9u);
  EXPECT_EQ(f.r().surface, surface);
  // The fixture starts at 1280x720, so 640 and 480 can only have come from the binding. Width is
  // checked on the renderer and height on the surface itself.
  EXPECT_EQ(f.r().presentation.configuration.width, 640u);
  EXPECT_EQ(static_cast<gpu::recording::RecordingSurface&>(*surface).configuration()->height, 480u);
  ASSERT_TRUE(renderer_apply_surface_command(f.r(), DetachSurface{}));
  EXPECT_FALSE(f.r().bound_window);
  EXPECT_FALSE(f.r().surface);
}

TEST(SurfaceBinding, FramesForAnotherWindowOrAnOlderSurfaceAreSkipped) {
  Fixture f(1103);
  const testing::Surface s{1280, 720};
  auto items = std::make_shared<PreparedItems>(PreparedItems{testing::item(1, {testing::shape(s, {0, 0, 9, 9}, {1, 1, 1, 1})})});
  auto other_window = testing::request(items, 1280, 720);
  other_window.key.window = 3;
  EXPECT_EQ(std::get<RenderFrameReport>(renderer_render_frame(f.r(), other_window)).outcome, FrameOutcome::Skipped);
  f.state->surface_generation = 2;
  auto stale = testing::request(items, 1280, 720);  // generation 0
  EXPECT_EQ(std::get<RenderFrameReport>(renderer_render_frame(f.r(), stale)).outcome, FrameOutcome::Skipped);
  // Only the generation changes here, from 0 to 2, which shows that it alone caused the skip
  // above.
  stale.key.surface_generation = 2;
  EXPECT_EQ(std::get<RenderFrameReport>(renderer_render_frame(f.r(), stale)).outcome, FrameOutcome::Presented);
}

TEST(SurfaceBinding, InactivitySettlesTheGpuAndResumeReopensTheGate) {
  Fixture f(1104);
  ASSERT_TRUE(renderer_apply_surface_command(f.r(), SetRenderable{false}));
  EXPECT_FALSE(f.r().renderable);
  EXPECT_FALSE(f.r().context.gate->accepting());
  EXPECT_EQ(f.journal->count(CallKind::Poll), 1u);
  ASSERT_TRUE(renderer_apply_surface_command(f.r(), SetRenderable{true}));
  EXPECT_TRUE(f.r().renderable);
  EXPECT_TRUE(f.r().context.gate->accepting());
}

TEST(SurfaceBinding, ResumeAfterUnregistrationDoesNotReopenTheGate) {
  Fixture f(1105);
  ASSERT_TRUE(renderer_apply_surface_command(f.r(), SetRenderable{false}));
  // Unregistering while inactive separates the two flags: the later resume still sets
  // `renderable`, but the gate stays closed.
  interop::render_context_unregister(f.r().context);
  ASSERT_TRUE(renderer_apply_surface_command(f.r(), SetRenderable{true}));
  EXPECT_TRUE(f.r().renderable);
  EXPECT_FALSE(f.r().context.gate->accepting());
}

TEST(SurfaceBinding, InactivityWithALostDeviceSkipsTheSettlePoll) {
  Fixture f(1106);
  // The loss has to be recorded before the command, since a healthy device gets one Poll on going
  // inactive.
  f.r().context.health->record({"GPU device lost (Unknown): x", true});
  ASSERT_TRUE(renderer_apply_surface_command(f.r(), SetRenderable{false}));
  EXPECT_EQ(f.journal->count(CallKind::Poll), 0u);
}

}  // namespace
}  // namespace qim::vantrel_renderer
