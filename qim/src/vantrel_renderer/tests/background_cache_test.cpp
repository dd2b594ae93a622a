#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "gpu/recording/recording_backend.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_surface.h"
#include "scene_fixture.h"

namespace qim::vantrel_renderer {
namespace {

using gpu::recording::CallKind;

constexpr float kW = 64, kH = 48;
const RetainedNodeKey kScroll{1, {77, 0, 0}};

/// `chrome` static rectangles (each its own group, so each its own plan step),
/// then a list that moves with the scroll node. Entry `green` is green, the
/// others blue. With `cells` set, opaque cells move with the list too, under
/// a mark whose colour is `cells` (from 0) and over which they turn, and a
/// static opaque panel holds a mark of that colour too.
std::shared_ptr<const PreparedItems> scrolling_scene(int chrome, int green = -1, int cells = -1) {
  const testing::Surface s{kW, kH};
  auto items = std::make_shared<PreparedItems>();
  if (cells >= 0) {  // first, under the chrome, in the stationary background
    RenderItem panel = testing::item(103, {testing::shape(s, {0, 36, 30, 48}, {0.8f, 0.8f, 0.7f, 1})});
    RenderItem spot = testing::item(104, {testing::shape(s, {6, 40, 14, 44}, {0, cells % 2 ? 1.0f : 0.3f, 0, 0.5f})});
    spot.content_revision = static_cast<std::uint64_t>(cells + 1);
    panel.paint_order = 0, spot.paint_order = 0;
    panel.group_order = 0, spot.group_order = 1;
    for (RenderItem* it : {&panel, &spot}) items->push_back(*it);
  }
  for (int i = 0; i < chrome; ++i) {
    const Vec4 fill = i == green ? Vec4{0, 1, 0, 1} : Vec4{0, 0, 1, 1};
    RenderItem it = testing::item(static_cast<std::uint64_t>(i + 1),
                                  {testing::shape(s, {4.0f * i, 0, 4.0f * i + 4, 8}, fill)});
    it.content_revision = i == green ? 2 : 1;  // one revision a colour
    it.group_order = static_cast<std::uint64_t>(i + (cells >= 0 ? 2 : 0));
    items->push_back(it);
  }
  RenderItem list = testing::item(100, {testing::shape(s, {10, 20, 30, 30}, {1, 0, 0, 1})});
  list.group_order = 1000;
  list.transform_refs = std::make_shared<const std::vector<RetainedNodeKey>>(std::vector{kScroll});
  items->push_back(list);
  if (cells >= 0) {
    RenderItem row = testing::item(101, {}, {}, testing::cells(s, {34, 42.5f, 51, 60}, 12, 40, cells / 2));
    RenderItem mark = testing::item(102, {testing::shape(s, {44, 20, 50, 26}, {cells % 2 ? 1.0f : 0.0f, 0, 0, 0.5f})});
    row.content_revision = static_cast<std::uint64_t>(cells / 2 + 1);
    mark.content_revision = static_cast<std::uint64_t>(cells + 1);
    row.group_order = 1001, mark.group_order = 1002;
    for (RenderItem* it : {&row, &mark}) {
      it->transform_refs = list.transform_refs;
      items->push_back(*it);
    }
  }
  return items;
}

RenderFrameRequest scrolled(std::shared_ptr<const PreparedItems> items, float dy, std::uint64_t sequence,
                            std::uint64_t scene = 1) {
  auto r = testing::request(std::move(items), kW, kH, scene);
  r.scene.transform_sequence = sequence;
  r.scene.offsets = std::make_shared<const TransformOffsetMap>(TransformOffsetMap{{kScroll, {0, dy}}});
  return r;
}

struct Recording {
  std::shared_ptr<gpu::recording::RecordingInstance> instance =
      std::make_shared<gpu::recording::RecordingInstance>(gpu::recording::Options{});
  std::shared_ptr<gpu::recording::Journal> journal = instance->journal();
  RenderContext context;
  explicit Recording(std::uint64_t id, bool keeps_frames = false) {
    gpu::recording::Options options;
    options.keeps_frames = keeps_frames;
    instance = std::make_shared<gpu::recording::RecordingInstance>(options);
    journal = instance->journal();
    context = std::move(*render_context_create(
        RenderSurface{instance, *instance->create_headless_surface(), nullptr, 64, 48},
        {std::make_shared<interop::DeviceHealth>(), id}));
    journal->clear();
  }
  Renderer& r() { return *context.renderer; }
  std::size_t passes() const { return journal->count(CallKind::BeginRenderPass); }
};

TEST(BackgroundCache, ScrollingOverTwelveStaticEntriesRefreshesOnceThenOnlyCopies) {
  Recording f(1201);
  auto items = scrolling_scene(12);
  renderer_render_frame(f.r(), scrolled(items, 0, 1));
  EXPECT_EQ(f.passes(), 2u);
  EXPECT_EQ(f.journal->count(CallKind::CopyTexture), 1u);
  ASSERT_TRUE(f.r().background);
  EXPECT_TRUE(f.r().background->valid);
  f.journal->clear();
  renderer_render_frame(f.r(), scrolled(items, -0.1f, 2));
  EXPECT_EQ(f.passes(), 1u) << "the background is copied, not redrawn";
  EXPECT_EQ(f.journal->count(CallKind::CopyTexture), 1u);
}

TEST(BackgroundCache, AChangeUnderTheScrollingListRedrawsOnlyItsBoxWhereTheLastFrameIsKept) {
  Recording f(1205, true);
  renderer_render_frame(f.r(), scrolled(scrolling_scene(12), 0, 1));
  renderer_render_frame(f.r(), scrolled(scrolling_scene(12), 0, 1));
  f.journal->clear();
  renderer_render_frame(f.r(), scrolled(scrolling_scene(12, 3), 0, 1, 2));
  auto passes = [&] {
    std::vector<std::uint64_t> areas;
    for (const auto& call : f.journal->calls())
      if (call.kind == CallKind::BeginRenderPass) areas.push_back(call.amount);
    return areas;
  };
  const std::vector<std::uint64_t> changed = passes();
  ASSERT_EQ(changed.size(), 1u) << "the changed box, drawn whole in one pass";
  EXPECT_LT(changed[0], static_cast<std::uint64_t>(kW * kH) / 8) << "only where it changed";
  EXPECT_EQ(f.journal->count(CallKind::CopyTexture), 0u) << "nothing is copied from the background";
  ASSERT_TRUE(f.r().background);
  EXPECT_EQ(f.r().background->stale.size(), 1u) << "the background is behind in that box";
  // Scrolls of the scene: the first hashes the background's records; the
  // next copies from it, once the stale box is drawn again there.
  renderer_render_frame(f.r(), scrolled(scrolling_scene(12, 3), 2.0f / 48, 2, 2));
  f.journal->clear();
  renderer_render_frame(f.r(), scrolled(scrolling_scene(12, 3), 4.0f / 48, 3, 2));
  const std::vector<std::uint64_t> scrolled_passes = passes();
  ASSERT_FALSE(scrolled_passes.empty());
  EXPECT_EQ(scrolled_passes.front(), changed[0]) << "the stale box is drawn again, and only it";
  EXPECT_GE(f.journal->count(CallKind::CopyTexture), 1u);
  EXPECT_TRUE(f.r().background->stale.empty());
}

TEST(BackgroundCache, FewStaticEntriesDrawTheWholeFrame) {
  Recording f(1202);
  renderer_render_frame(f.r(), scrolled(scrolling_scene(5), 0, 1));
  EXPECT_EQ(f.passes(), 1u);
  EXPECT_EQ(f.journal->count(CallKind::CopyTexture), 0u);
  EXPECT_FALSE(f.r().background);
}

TEST(BackgroundCache, ClearColourChangeRefreshesTheBackground) {
  Recording f(1203);
  auto items = scrolling_scene(12);
  renderer_render_frame(f.r(), scrolled(items, 0, 1));
  f.journal->clear();
  auto next = scrolled(items, -0.1f, 2);
  next.scene.clear_colour = {0, 0, 0};
  renderer_render_frame(f.r(), next);
  EXPECT_EQ(f.passes(), 2u);
}

TEST(BackgroundCache, CachedFramesDrawTheSamePixelsAsFullFrames) {
  auto instance = gpu::create_instance({gpu::BackendSet::only(gpu::Backend::Gl)});
  auto surface = *instance->create_headless_surface();
  auto ctx = render_context_create(RenderSurface{instance, surface, nullptr, 64, 48},
                                   {std::make_shared<interop::DeviceHealth>(), 1204});
  ASSERT_TRUE(ctx);
  Renderer& r = *ctx->renderer;
  auto items = scrolling_scene(12);
  auto pixels = [&] { return *r.device->read_texture(*surface->acquire().texture); };
  auto at = [](const std::vector<std::uint8_t>& px, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * 64 + static_cast<std::size_t>(x)) * 4;
    return std::array<int, 3>{px[i], px[i + 1], px[i + 2]};
  };
  renderer_render_frame(r, scrolled(items, 0, 1));
  ASSERT_TRUE(r.background);
  auto first = pixels();
  EXPECT_EQ(at(first, 2, 4), (std::array<int, 3>{0, 0, 255}));   // chrome
  EXPECT_EQ(at(first, 20, 25), (std::array<int, 3>{255, 0, 0}));  // list
  // Scroll the list up by 8 pixels (NDC 16/48): chrome comes from the cache.
  renderer_render_frame(r, scrolled(items, 16.0f / 48, 2));
  auto second = pixels();
  EXPECT_EQ(at(second, 2, 4), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(at(second, 20, 14), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(at(second, 20, 27), (std::array<int, 3>{255, 255, 255})) << "the list's old place is background again";
}

/// Draws `request` on the kept frame and again whole, afresh, and compares
/// the two frames' pixels.
::testing::AssertionResult kept_frame_equals_whole(testing::KeptAndWholeFrames& f, const RenderFrameRequest& request) {
  Renderer& r = *f.damaged->renderer;
  Renderer& w = *f.whole->renderer;
  renderer_render_frame(r, request);
  w.damage.invalidate();
  w.background.reset();
  renderer_render_frame(w, request);
  if (!r.background) return ::testing::AssertionFailure() << "no background kept";
  if (*r.device->read_texture(*f.kept->acquire().texture) != *w.device->read_texture(*f.fresh->acquire().texture))
    return ::testing::AssertionFailure() << "the kept frame differs from the frame drawn whole";
  return ::testing::AssertionSuccess();
}

// Changes under the list and scrolls of it, in a random order, drawn on a
// kept frame with the cache: every frame equals one drawn whole, afresh.
TEST(BackgroundCache, FramesOfChangesAndScrollsEqualWholeFramesDrawnAfresh) {
  testing::KeptAndWholeFrames f(64, 48, 1206);
  ASSERT_TRUE(f.damaged && f.whole);
  std::mt19937 random(1206);
  float dy = 0;
  for (std::uint64_t frame = 1; frame <= 40; ++frame) {
    const int green = static_cast<int>(random() % 13) - 1;  // -1: all blue
    if (random() % 3 == 0) dy += static_cast<float>(static_cast<int>(random() % 5) - 2) * 2.0f / 48;
    // From frame 20 on, cells scroll with the list and change under a mark.
    const int cells = frame >= 20 ? static_cast<int>(random() % 6) : -1;
    ASSERT_TRUE(kept_frame_equals_whole(f, scrolled(scrolling_scene(12, green, cells), dy, frame, frame)))
        << "frame " << frame << " (green " << green << ", cells " << cells << ", dy " << dy << ")";
  }
}

// Changes under the list and scrolls of it, each scene held for a few
// frames so that the background is both drawn past (its boxes left stale)
// and copied from: every frame equals one drawn whole, afresh.
TEST(BackgroundCache, FramesCopyingFromABackgroundLeftStaleInBoxesEqualWholeFrames) {
  testing::KeptAndWholeFrames f(64, 48, 1210);
  ASSERT_TRUE(f.damaged && f.whole);
  struct Step {
    std::uint64_t scene;
    int green, cells;
    float dy;
  };
  // Chrome turning green, the spot under the list turning over, the list
  // scrolling across the spot and back, a change and a scroll in one frame.
  const Step steps[] = {{1, -1, 0, 0},          {2, 4, 0, 0},           {2, 4, 0, -4.0f / 48},
                        {2, 4, 0, -12.0f / 48}, {2, 4, 0, -24.0f / 48}, {3, 4, 1, -24.0f / 48},
                        {3, 4, 1, -28.0f / 48}, {3, 4, 1, -20.0f / 48}, {3, 4, 1, 0},
                        {4, 7, 2, 2.0f / 48},   {4, 7, 2, -26.0f / 48}, {4, 7, 2, -30.0f / 48},
                        {5, -1, 3, -30.0f / 48}, {5, -1, 3, -22.0f / 48}, {5, -1, 3, 0}};
  std::uint64_t sequence = 0;
  int copied_over_stale = 0;
  for (const Step& step : steps) {
    ++sequence;
    Renderer& r = *f.damaged->renderer;
    const bool stale = r.background && !r.background->stale.empty();
    EXPECT_TRUE(kept_frame_equals_whole(f, scrolled(scrolling_scene(12, step.green, step.cells), step.dy, sequence,
                                                    step.scene)))
        << "frame " << sequence << " (scene " << step.scene << ", green " << step.green << ", cells " << step.cells
        << ", dy " << step.dy << ")";
    if (stale && r.background && r.background->stale.empty()) ++copied_over_stale;
  }
  EXPECT_GE(copied_over_stale, 2) << "frames copied from a background drawn again where stale";
}

// A kept frame of a new scene draws its damage's background again anyway, so
// the background's records are hashed only for frames of the scene it was
// drawn for: a busy mark turning over a page costs no pass over the page's
// records.
TEST(BackgroundCache, OnAKeptFrameOnlyFramesOfTheSameSceneHashTheBackground) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("QIM_ENABLE_METRICS", "1", 1);
        Recording f(1208, true);
        renderer_render_frame(f.r(), scrolled(scrolling_scene(12), 0, 1, 1));
        renderer_render_frame(f.r(), scrolled(scrolling_scene(12), 2.0f / 48, 2, 1));
        for (std::uint64_t scene = 2; scene <= 6; ++scene)
          renderer_render_frame(f.r(), scrolled(scrolling_scene(12, static_cast<int>(scene)), 2.0f / 48, 2, scene));
        std::exit(f.r().background && f.r().activity.background_hashes == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Items handed again under one scene generation may draw other records: on a
// kept frame, after a frame of a new scene whose background went unhashed,
// what changed under the list still shows, as in a frame drawn whole.
TEST(BackgroundCache, ItemsChangedUnderOneSceneGenerationShowOnAKeptFrame) {
  testing::KeptAndWholeFrames f(64, 48, 1209);
  ASSERT_TRUE(f.damaged && f.whole);
  ASSERT_TRUE(f.kept->preserves_contents());
  struct Step {
    std::uint64_t scene;
    int green;
    float dy;
  };
  const Step steps[] = {{1, -1, 0},         {2, -1, 0},         {2, 3, 0},  {2, 3, 4.0f / 48},
                        {3, 5, 4.0f / 48},  {3, -1, 0},         {4, 7, 2.0f / 48}, {4, 7, -2.0f / 48},
                        {4, 2, -2.0f / 48}, {5, 2, -2.0f / 48}, {5, 9, -2.0f / 48}};
  std::uint64_t sequence = 0;
  for (const Step& step : steps) {
    ++sequence;
    EXPECT_TRUE(kept_frame_equals_whole(f, scrolled(scrolling_scene(12, step.green), step.dy, sequence, step.scene)))
        << "frame " << sequence << " (scene " << step.scene << ", green " << step.green << ", dy " << step.dy << ")";
  }
}

}  // namespace
}  // namespace qim::vantrel_renderer
