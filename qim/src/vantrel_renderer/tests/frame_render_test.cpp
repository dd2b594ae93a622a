// The frame path on the recording backend: what a frame asks of the device.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string_view>

#include "base/log.h"
#include "gpu/recording/recording_backend.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_maintenance.h"
#include "vantrel_renderer/runtime_renderer_render.h"
#include "vantrel_renderer/runtime_renderer_settings.h"
#include "vantrel_renderer/runtime_renderer_surface.h"
#include "scene_fixture.h"

namespace qim::vantrel_renderer {
namespace {

using gpu::recording::CallKind;
using testing::Surface;

// Matches the 200 by 100 that Frames gives its RenderSurface. The resize test's expected warning
// text spells the same size out, so the three change together.
constexpr float kW = 200, kH = 100;

// One renderer over a recording device, with the journal of calls it makes. The members initialise
// in the order they are declared, so instance has to stay first: journal and surface are both
// obtained from it.
struct Frames {
  std::shared_ptr<gpu::recording::RecordingInstance> instance =
      std::make_shared<gpu::recording::RecordingInstance>(gpu::recording::Options{});
  std::shared_ptr<gpu::recording::Journal> journal = instance->journal();
  std::shared_ptr<gpu::Surface> surface = *instance->create_headless_surface();
  std::shared_ptr<interop::DeviceHealth> health = std::make_shared<interop::DeviceHealth>();
  RenderContext context;
  Surface s{kW, kH};

  // Each test passes an id of its own, and the tests that loop over cases count upwards from a
  // base, so a new test needs a number outside those runs, such as 810 to 816 or 840 to 844.
  explicit Frames(std::uint64_t id) {
    auto c = render_context_create(RenderSurface{instance, surface, nullptr, 200, 100}, {health, id});
    context = std::move(*c);
    // Creating the context makes device calls of its own. Dropping them here lets a test count
    // from zero what its first frame asks for.
    journal->clear();
  }
  Renderer& renderer() { return *context.renderer; }
  // Takes the request by value, so a test can pass the same one again. std::get throws if the
  // renderer answers with a device loss record, so a test that expects a loss calls
  // renderer_render_frame itself.
  RenderFrameReport frame(RenderFrameRequest req) {
    auto result = renderer_render_frame(renderer(), std::move(req));
    return std::get<RenderFrameReport>(result);
  }
  // The cast holds because the surface was made by the recording instance above.
  gpu::recording::RecordingSurface& recording_surface() { return static_cast<gpu::recording::RecordingSurface&>(*surface); }
};

// Two rectangles and a mesh, under keys 1 to 3. A second call gives equal contents in newly
// allocated lists and meshes, so a test that calls it twice also checks that a new pointer alone
// does not count as a change.
std::shared_ptr<const PreparedItems> three_items(const Surface& s, float opacity_of_second = 1.0f) {
  auto items = std::make_shared<PreparedItems>();
  items->push_back(testing::item(1, {testing::shape(s, {10, 10, 60, 40}, {1, 0, 0, 1})}));
  items->push_back(testing::item(2, {testing::shape(s, {70, 10, 120, 40}, {0, 1, 0, 1})}));
  // back() is the second rectangle at this point; the mesh item is pushed further down, so this
  // line cannot move below it.
  items->back().opacity = opacity_of_second;
  auto mesh = std::make_shared<SceneMesh>();
  mesh->vertices = {{{-1, -1}, {0, 0, 1, 1}, {}, {}}, {{0, -1}, {0, 0, 1, 1}, {}, {}}, {{0, 0}, {0, 0, 1, 1}, {}, {}}};
  mesh->indices = {0, 1, 2};
  items->push_back(testing::item(3, {}, {}, mesh));
  return items;
}

TEST(FrameRender, UnchangedSecondFrameUploadsNothingAndReusesThePlan) {
  Frames f(801);
  auto items = three_items(f.s);
  auto first = f.frame(testing::request(items, kW, kH));
  EXPECT_EQ(first.outcome, FrameOutcome::Presented);
  EXPECT_EQ(first.batches, 3u);
  EXPECT_GT(f.journal->count(CallKind::WriteBuffer), 0u);
  EXPECT_EQ(f.journal->count(CallKind::Present), 1u);
  // From here the journal holds the second frame alone, so the zero counts below are not hidden by
  // the first frame's uploads.
  f.journal->clear();

  auto second = f.frame(testing::request(items, kW, kH));
  EXPECT_EQ(second.outcome, FrameOutcome::Presented);
  EXPECT_EQ(f.journal->count(CallKind::WriteBuffer), 0u);
  EXPECT_EQ(f.journal->count(CallKind::WriteTexture), 0u);
  EXPECT_EQ(f.journal->count(CallKind::CreateBuffer), 0u);
  // Still drawn: one mesh draw and the two rectangles.
  EXPECT_EQ(f.journal->count(CallKind::DrawIndexed), 1u);
  EXPECT_EQ(f.journal->count(CallKind::Present), 1u);
}

TEST(FrameRender, ReusedFramePlanIsCountedWithMetricsOn) {
  // The threadsafe style runs the test binary afresh for the child process, so nothing that
  // earlier tests set up in this process reaches the renderer made there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The environment variable is set inside the child and goes with it, leaving other tests as they
  // were. The child reports through its exit code: 0 when one plan was made and one reused over
  // the two frames, 1 otherwise.
  EXPECT_EXIT(
      {
        setenv("QIM_ENABLE_METRICS", "1", 1);
        Frames f(802);
        auto items = three_items(f.s);
        f.frame(testing::request(items, kW, kH));
        f.frame(testing::request(items, kW, kH));
        std::exit(f.renderer().activity.reused_frame_plans == 1 && f.renderer().activity.frame_plans == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(FrameRender, OpacityChangeReuploadsOnlyThatBatchAndReplansInstances) {
  Frames f(803);
  f.frame(testing::request(three_items(f.s), kW, kH));
  f.journal->clear();
  f.frame(testing::request(three_items(f.s, 0.5f), kW, kH));
  // The labels are compared as a whole list, so a missing write, an extra one and a second write
  // of the same buffer all fail the test.
  std::vector<std::string> written;
  for (const auto& c : f.journal->calls())
    if (c.kind == CallKind::WriteBuffer) written.push_back(c.label);
  // The changed batch has no mesh, so its vertices stay; the plan's rect
  // instances are written again with the new alpha. Nothing else moves.
  EXPECT_EQ(written, std::vector<std::string>{"qim rounded rect instances"});
}

TEST(FrameRender, ChangedMeshBatchAloneIsUploaded) {
  Frames f(804);
  auto items = three_items(f.s);
  f.frame(testing::request(items, kW, kH));
  f.journal->clear();
  // The change is made on a copy, because the renderer keeps the list it last drew and needs the
  // old values to compare with. The copy still shares the mesh itself, so the opacity is the one
  // difference.
  auto changed = std::make_shared<PreparedItems>(*items);
  (*changed)[2].opacity = 0.25f;
  f.frame(testing::request(changed, kW, kH));
  std::size_t vertex_writes = f.journal->count(CallKind::WriteBuffer, "qim scene vertices");
  // Opacity on a mesh item reaches the vertices, unlike on the rectangle in the test before, where
  // it reached the instances. One write means the two rectangle items caused none.
  EXPECT_EQ(vertex_writes, 1u);
  EXPECT_EQ(f.journal->count(CallKind::WriteBuffer, "qim scene indices"), 1u);
}

TEST(FrameRender, ContentClipChangeAlwaysUploadsItsVertices) {
  Frames f(805);
  auto items = three_items(f.s);
  f.frame(testing::request(items, kW, kH));
  f.journal->clear();
  // The clip is the one thing that changes: the mesh pointer and content_revision are copied as
  // they were, so the upload has to follow from the clip itself.
  auto clipped = std::make_shared<PreparedItems>(*items);
  (*clipped)[2].content_clip.kind = ContentClipKind::Rect;
  (*clipped)[2].content_clip.size = {1, 1};
  f.frame(testing::request(clipped, kW, kH));
  EXPECT_EQ(f.journal->count(CallKind::WriteBuffer, "qim scene vertices"), 1u)
      << "a rebuild for a new clip must never keep the old clip's vertices";
}

TEST(FrameRender, AcquireOutcomesMapToFrameOutcomes) {
  // A suboptimal texture is still drawn and presented, while an outdated one is not, yet both ask
  // for a reconfigure. A timeout or an occluded window skips the frame and asks for nothing.
  struct Case {
    gpu::AcquireStatus status;
    FrameOutcome want;
    std::size_t presents;
  } cases[] = {
      {gpu::AcquireStatus::Success, FrameOutcome::Presented, 1},
      {gpu::AcquireStatus::Suboptimal, FrameOutcome::PresentedSuboptimal, 1},
      {gpu::AcquireStatus::Outdated, FrameOutcome::SurfaceOutdated, 0},
      {gpu::AcquireStatus::Lost, FrameOutcome::Lost, 0},
      {gpu::AcquireStatus::Validation, FrameOutcome::Lost, 0},
      {gpu::AcquireStatus::Timeout, FrameOutcome::Skipped, 0},
      {gpu::AcquireStatus::Occluded, FrameOutcome::Skipped, 0},
  };
  std::uint64_t id = 810;
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    // Each status gets a new renderer, since reconfigure_pending set by one case would otherwise
    // still be set in the next.
    Frames f(id++);
    f.recording_surface().script_acquire({c.status});
    auto report = f.frame(testing::request(three_items(f.s), kW, kH));
    EXPECT_EQ(report.outcome, c.want);
    EXPECT_EQ(f.journal->count(CallKind::Present), c.presents);
    // The flag must be false for the other five statuses, so this checks both that it is raised
    // and that it is not raised needlessly.
    EXPECT_EQ(f.renderer().reconfigure_pending,
              c.want == FrameOutcome::PresentedSuboptimal || c.want == FrameOutcome::SurfaceOutdated);
  }
}

TEST(FrameRender, OutdatedFrameRetainsItsPlanAndTheNextReplayDrawsAfterReconfiguring) {
  Frames f(820);
  f.recording_surface().script_acquire({gpu::AcquireStatus::Outdated});
  EXPECT_EQ(f.frame(testing::request(three_items(f.s), kW, kH)).outcome, FrameOutcome::SurfaceOutdated);
  f.journal->clear();
  // A replay carries no items and draws from the plan the renderer kept, here the one from the
  // frame that could not get a texture.
  auto replay = testing::request(nullptr, kW, kH);
  replay.replay = true;
  EXPECT_EQ(f.frame(replay).outcome, FrameOutcome::Presented);
  // The outdated frame left a reconfigure pending, and the replay carries it out once before
  // drawing. It writes no buffers, so the first frame's uploads must have been made and kept
  // although it was never presented.
  EXPECT_EQ(f.journal->count(CallKind::Configure), 1u);
  EXPECT_EQ(f.journal->count(CallKind::WriteBuffer), 0u);
}

TEST(FrameRender, UnrenderableFramesAreSkippedWithoutTouchingTheKeys) {
  Frames f(821);
  // A width of zero alone makes the frame unrenderable, whatever the height. The skipped frame
  // must leave no plan behind either, which the replay below shows by being skipped in turn.
  auto zero = testing::request(three_items(f.s), 0, 600);
  auto report = f.frame(zero);
  EXPECT_EQ(report.outcome, FrameOutcome::Skipped);
  EXPECT_FALSE(report.last_rendered);
  auto replay = testing::request(nullptr, kW, kH);
  replay.replay = true;
  EXPECT_EQ(f.frame(replay).outcome, FrameOutcome::Skipped) << "no retained plan to replay";
  EXPECT_EQ(f.journal->count(CallKind::Acquire), 0u);
}

TEST(FrameRender, ReplayOfAStalePlanIsSkippedWithoutAcquiring) {
  Frames f(824);
  // The frame has to be presented first, so that a plan exists and the later skip is due to its
  // being stale rather than absent.
  ASSERT_EQ(f.frame(testing::request(three_items(f.s), kW, kH)).outcome, FrameOutcome::Presented);
  renderer_reset_scene_caches(f.renderer());  // the retained plan no longer matches the renderer's state
  f.journal->clear();
  auto replay = testing::request(nullptr, kW, kH);
  replay.replay = true;
  EXPECT_EQ(f.frame(replay).outcome, FrameOutcome::Skipped);
  EXPECT_EQ(f.journal->count(CallKind::Acquire), 0u);
}

TEST(FrameRender, LostDeviceReturnsTheLossRecordBeforeTouchingAnything) {
  Frames f(822);
  // The error is reported between frames. The next frame has to notice it on entry and hand back
  // the record, whose message is the reported text behind the prefix "GPU error: ".
  f.context.renderer->device->report_error(gpu::ErrorKind::Validation, "bad bind");
  auto result = renderer_render_frame(f.renderer(), testing::request(three_items(f.s), kW, kH));
  ASSERT_TRUE(std::holds_alternative<interop::DeviceLossRecord>(result));
  EXPECT_EQ(std::get<interop::DeviceLossRecord>(result).message, "GPU error: bad bind");
  EXPECT_EQ(f.journal->count(CallKind::Acquire), 0u);
}

TEST(FrameRender, ClearColourIsClampedAndEncodedOnlyForNonSrgbViews) {
  // With a view that is not sRGB the shader output is stored as it is, so the colour is encoded
  // first: 1.055 * 0.5^(1/2.4) - 0.055 is about 0.7354. The 1.7 is clamped to 1 before encoding
  // and stays 1. Alpha is not encoded.
  auto linear = clear_colour_for_target({0.5f, 1.7f, 0.0f}, false);
  EXPECT_NEAR(linear[0], 0.7354, 1e-4);
  EXPECT_NEAR(linear[1], 1.0, 1e-6);
  EXPECT_EQ(linear[3], 1.0);
  // An sRGB view encodes on write, so 0.5 passes through unchanged; encoding it here too would
  // lighten the colour twice.
  auto srgb = clear_colour_for_target({0.5f, 0.5f, 0.5f}, true);
  EXPECT_EQ(srgb[0], 0.5);
}

TEST(FrameRender, ZeroSizedResizeWarnsAndKeepsTheSurfaceSize) {
  Frames f(823);
  std::vector<std::string> warnings;
  qim::log::set_sink([&](const qim::log::Record& r) { warnings.emplace_back(r.message); });
  renderer_resize_surface(f.renderer(), 0, 720);
  // The sink captures the local warnings by reference, so it is removed before the test ends and
  // before any check could leave early.
  qim::log::set_sink({});
  EXPECT_EQ(warnings, std::vector<std::string>{"ignoring zero-sized renderer resize request; keeping 200x100"});
  EXPECT_EQ(f.journal->count(CallKind::Configure), 0u);
}

}  // namespace
}  // namespace qim::vantrel_renderer

namespace qim::vantrel_renderer {
namespace {

TEST(FrameRender, FramesOfOneSurfaceFormASequenceAndReplaysKeepTheirScene) {
  Frames f(830);
  auto items = three_items(f.s);
  // The last argument is the scene generation. The replay further down is built without it and
  // must still report 7.
  auto first = testing::request(items, kW, kH, 7);
  const auto a = f.frame(first);
  const auto b = f.frame(first);
  EXPECT_EQ(a.sequence.id, b.sequence.id);
  EXPECT_EQ(b.sequence.frames_presented, 2u);
  ASSERT_TRUE(b.last_presented_frame);
  EXPECT_EQ(b.last_presented_frame->scene_generation, 7u);

  auto replay = testing::request(nullptr, kW, kH);
  replay.replay = true;
  const auto c = f.frame(replay);
  ASSERT_TRUE(c.last_frame);
  EXPECT_TRUE(c.last_frame->replay);
  EXPECT_EQ(c.last_frame->scene_generation, 7u) << "a replay draws the scene of the frame before";

  // The renderer's binding and the request's key move to generation 2 together, as for a surface
  // that was replaced. The scene stays at 7, so the new sequence, counting from one again, comes
  // from the surface alone.
  f.renderer().binding_state->surface_generation = 2;
  auto next = testing::request(items, kW, kH, 7);
  next.key.surface_generation = 2;
  const auto d = f.frame(next);
  EXPECT_NE(d.sequence.id, a.sequence.id);
  EXPECT_EQ(d.sequence.frames_presented, 1u);
}

/// The first frame of `scene` draws with the `general` program, the
/// `square` one is made after it was presented (only when `square_drawn`),
/// and the next frame draws with it in place of the general one.
void expect_square_program_after_a_presented_frame(Frames& f, const std::function<RenderFrameRequest(std::uint64_t)>& scene,
                                                   std::string_view general, std::string_view square, bool square_drawn) {
  ASSERT_EQ(f.frame(scene(1)).outcome, FrameOutcome::Presented);
  const auto calls = f.journal->calls();
  // The position of the present call splits the first frame's journal: what comes before it went
  // into the picture, what comes after is work done once the picture was handed over.
  const auto present = std::find_if(calls.begin(), calls.end(), [](const auto& k) { return k.kind == CallKind::Present; });
  ASSERT_NE(present, calls.end());
  const auto sets = [&](auto from, auto to, std::string_view label) {
    return std::count_if(from, to, [&](const auto& k) { return k.kind == CallKind::SetPipeline && k.label == label; });
  };
  EXPECT_EQ(sets(calls.begin(), present, general), 1);
  EXPECT_EQ(sets(calls.begin(), present, square), 0);
  // The search covers the whole journal, so for a case that must not use the square program it
  // also proves that none was created, before or after the present.
  const auto made = std::find_if(calls.begin(), calls.end(), [&](const auto& k) {
    return k.kind == CallKind::CreateRenderPipeline && k.label == square;
  });
  EXPECT_EQ(made != calls.end(), square_drawn);
  if (made != calls.end()) {
    // Iterators into the same list, so a positive distance means the program was created later
    // than the present call.
    EXPECT_GT(made - present, 0);
  }
  f.journal->clear();

  // Revision 2 differs in its alpha as well as its number. An unchanged scene could reuse the
  // first frame's plan, and with it the general program, so the choice would not be made again.
  ASSERT_EQ(f.frame(scene(2)).outcome, FrameOutcome::Presented);
  EXPECT_EQ(f.journal->count(CallKind::SetPipeline, square), square_drawn ? 1u : 0u);
  EXPECT_EQ(f.journal->count(CallKind::SetPipeline, general), square_drawn ? 0u : 1u);
  EXPECT_EQ(f.journal->count(CallKind::CreateRenderPipeline, square), 0u) << "made once";
}

/// An item's clip or viewport as a square program's choice meets it:
/// whether the square program may draw the item then.
struct ClipCase {
  const char* name;
  std::function<void(RenderItem&)> change;
  bool square;
};
std::vector<ClipCase> clip_cases() {
  return {
      {"no clip", [](RenderItem&) {}, true},
      {"a rectangular clip",
       [](RenderItem& it) {
         // A rectangular clip has no corners to round, so it does not rule the square program out.
         it.content_clip.kind = ContentClipKind::Rect;
         it.content_clip.centre = {-0.5f, 0.5f};
         it.content_clip.size = {0.5f, 0.5f};
       },
       true},
      {"a rounded clip",
       [](RenderItem& it) {
         it.content_clip.kind = ContentClipKind::Rounded;
         it.content_clip.rounded_centre = {-0.5f, 0.5f};
         it.content_clip.rounded_size = {0.5f, 0.5f};
         // One corner with a radius is enough to need the general program; a check of the first
         // radius alone would miss this case.
         it.content_clip.radii = {0, 0, 2, 0};
       },
       false},
      {"a rounded viewport",
       [](RenderItem& it) {
         // The rounding is on the viewport and the content clip is left as it was, so the choice
         // has to look at both.
         it.viewport.rounded = 1;
         it.viewport.radii = {4, 4, 4, 4};
       },
       false},
  };
}

TEST(FrameRender, AlphaMasksWithSquareCornersTakeTheSquareProgramOnceAPresentedFrameMadeIt) {
  struct Case {
    const char* name;
    std::function<void(RenderItem&, ImageDraw&)> change;
    bool square;
  };
  // The image's own corners count too, again with a single rounded one. This case exists for
  // images alone, which is why it is not in clip_cases.
  std::vector<Case> cases = {{"a rounded image", [](RenderItem&, ImageDraw& d) { d.radius = {0, 3, 0, 0}; }, false}};
  // The wrapper copies c.change, because the list it refers to is a temporary that is gone once
  // this loop ends, while the cases run later.
  for (const ClipCase& c : clip_cases())
    cases.push_back({c.name, [change = c.change](RenderItem& it, ImageDraw&) { change(it); }, c.square});
  std::uint64_t id = 840;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Frames f(id++);
    auto scene = [&](std::uint64_t revision) {
      // The image is copied because the shared one is const and alpha_mask has to be set on it.
      auto mask = std::make_shared<SceneImage>(*testing::solid_image(9, 4, 4, {255, 255, 255, 128}));
      mask->alpha_mask = true;
      ImageDraw d = testing::image_draw(f.s, {10, 10, 40, 30}, mask);
      d.tint = {0.2f, 0.4f, 0.6f, revision == 1 ? 1.0f : 0.5f};
      RenderItem it = testing::item(1);
      it.content_revision = revision;
      // The change runs before the draw is copied into the item's list below; a radius set on d
      // after that would never reach the renderer.
      c.change(it, d);
      it.images = std::make_shared<const std::vector<ImageDraw>>(std::vector<ImageDraw>{d});
      auto items = std::make_shared<PreparedItems>();
      items->push_back(std::move(it));
      return testing::request(items, kW, kH, revision);
    };
    expect_square_program_after_a_presented_frame(f, scene, "qim alpha mask render pipeline",
                                                  "qim square alpha mask render pipeline", c.square);
  }
}

TEST(FrameRender, MeshesWithSquareClipsTakeTheSquareProgramOnceAPresentedFrameMadeIt) {
  std::uint64_t id = 850;
  for (const ClipCase& c : clip_cases()) {
    SCOPED_TRACE(c.name);
    Frames f(id++);
    auto scene = [&](std::uint64_t revision) {
      auto mesh = std::make_shared<SceneMesh>();
      const Vec4 colour{0.2f, 0.4f, 0.6f, revision == 1 ? 1.0f : 0.5f};
      // The triangle's bounds are centred on (-0.5, 0.5), the same point as the clips in
      // clip_cases, so the clipped cases still have something to draw.
      mesh->vertices = {{{-0.9f, 0.9f}, colour, {}, {}}, {{-0.1f, 0.9f}, colour, {}, {}}, {{-0.1f, 0.1f}, colour, {}, {}}};
      mesh->indices = {0, 1, 2};
      RenderItem it = testing::item(1, {}, {}, mesh);
      it.content_revision = revision;
      c.change(it);
      auto items = std::make_shared<PreparedItems>();
      items->push_back(std::move(it));
      return testing::request(items, kW, kH, revision);
    };
    expect_square_program_after_a_presented_frame(f, scene, "qim render pipeline", "qim square mesh render pipeline",
                                                  c.square);
  }
}

// A new scene replaces the one last drawn: the renderer lets the old items
// go once the new frame is presented, and keeps none of them beyond it.
TEST(FrameRender, TheItemsLastDrawnGoOnceTheNextFrameIsPresented) {
  Frames f(1790);
  // A weak pointer watches the first scene without keeping it alive, so expired() tells whether
  // the renderer still holds it.
  std::weak_ptr<const PreparedItems> first;
  {
    // The scope ends the test's own reference, and the request is a temporary that goes with its
    // statement. After the brace the renderer alone can be keeping the list.
    auto items = std::make_shared<PreparedItems>(
        PreparedItems{testing::item(1, {testing::shape(f.s, {0, 0, 10, 10}, {1, 0, 0, 1})})});
    first = items;
    renderer_render_frame(f.renderer(), testing::request(items, kW, kH, 1));
  }
  ASSERT_FALSE(first.expired()) << "the scene drawn is kept for the next frame";
  // The rectangle is 12 wide instead of 10 under the same key, so this is a changed scene in a new
  // list rather than a repeat of the first.
  auto next = std::make_shared<PreparedItems>(
      PreparedItems{testing::item(1, {testing::shape(f.s, {0, 0, 12, 10}, {1, 0, 0, 1})})});
  const auto report = renderer_render_frame(f.renderer(), testing::request(next, kW, kH, 2));
  ASSERT_EQ(std::get<RenderFrameReport>(report).outcome, FrameOutcome::Presented);
  EXPECT_TRUE(first.expired());
}

}  // namespace
}  // namespace qim::vantrel_renderer
