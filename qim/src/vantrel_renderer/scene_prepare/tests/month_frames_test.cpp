// Frames of a month page from the controller through frame preparation into
// the renderer, across real changes: what each change costs in GPU work, and
// that the retained result draws what a fresh renderer draws, to a level of rounding.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>

#include "gpu/recording/recording_backend.h"
#include "month_scene.h"
#include "settings_scene.h"

namespace qim::vantrel_renderer {
namespace {

using gpu::recording::CallKind;
using testing::MonthFrames;
using testing::MonthScene;
using testing::SettingsScene;

constexpr std::uint32_t kW = 1280, kH = 800;

struct Recorded {
  MonthScene scene{kW, kH};
  std::shared_ptr<gpu::recording::RecordingInstance> instance =
      std::make_shared<gpu::recording::RecordingInstance>(gpu::recording::Options{});
  MonthFrames frames;
  explicit Recorded(std::uint64_t id) : frames(scene, instance, *instance->create_headless_surface(), id, kW, kH) {
    EXPECT_EQ(frames.frame(), FrameOutcome::Presented);
    instance->journal()->clear();
  }
  std::uint64_t written(std::string_view label) const {
    std::uint64_t bytes = 0;
    for (const auto& call : instance->journal()->calls())
      if (call.kind == CallKind::WriteBuffer && call.label == label) bytes += call.amount;
    return bytes;
  }
  gpu::recording::Journal& journal() { return *instance->journal(); }
};

TEST(MonthFrames, AnUnchangedFrameUploadsNothing) {
  Recorded r(7101);
  ASSERT_EQ(r.frames.frame(), FrameOutcome::Presented);
  EXPECT_EQ(r.journal().count(CallKind::CreateBuffer), 0u);
  EXPECT_EQ(r.journal().count(CallKind::WriteBuffer), 0u);
  EXPECT_EQ(r.journal().count(CallKind::WriteTexture), 0u);
}

TEST(MonthFrames, OneChipsColourChangeUploadsOnlyThatChip) {
  Recorded r(7102);
  const std::size_t batches = r.frames.renderer().batches.batches().size();
  r.scene.recolour_chip(123, {0.9f, 0.3f, 0.2f, 1});
  ASSERT_EQ(r.frames.frame(), FrameOutcome::Presented);
  EXPECT_EQ(r.journal().count(CallKind::CreateBuffer), 0u);
  EXPECT_EQ(r.frames.renderer().batches.batches().size(), batches);
  // The chip's one shape instance, and nothing of the other 400-odd batches.
  const std::uint64_t shape = r.written("qim rounded rect instances");
  EXPECT_GT(shape, 0u);
  EXPECT_LE(shape, 192u + 8u);
  EXPECT_LT(r.journal().total(CallKind::WriteBuffer), 16u * 1024u);
  EXPECT_EQ(r.journal().count(CallKind::WriteTexture), 0u) << "the chip's glyphs are already in the atlas";
}

TEST(MonthFrames, AScrollOfTheRowsMovesTransformsOnly) {
  Recorded r(7103);
  for (float dy : {-0.0625f, -0.125f, 0.03125f}) {
    const auto items = r.frames.cache->items;
    r.journal().clear();
    r.scene.scroll(dy);
    ASSERT_EQ(r.frames.frame(), FrameOutcome::Presented);
    EXPECT_EQ(r.frames.cache->items, items) << "the scroll reached the renderer as transform changes";
    EXPECT_EQ(r.journal().count(CallKind::CreateBuffer), 0u);
    const std::uint64_t transforms = r.written("qim retained transform table");
    EXPECT_GT(transforms, 0u);
    EXPECT_EQ(r.journal().total(CallKind::WriteBuffer), transforms) << "nothing but transforms is uploaded";
  }
}

TEST(MonthFrames, MovingTheMonthsRectangleMovesItsBatchesWithoutRebuilding) {
  // The same scroll expressed by the month's own rectangle: its batches are
  // kept, each drawn through a moved transform.
  Recorded r(7105);
  for (float dy : {-0.0625f, -0.125f, 0.03125f}) {
    std::unordered_map<std::uint64_t, std::uint64_t> stamps;
    for (const SceneBatch& b : r.frames.renderer().batches.batches()) stamps[b.key] = b.stamp;
    r.journal().clear();
    r.scene.move_month(dy);
    ASSERT_EQ(r.frames.frame(), FrameOutcome::Presented);
    EXPECT_EQ(r.journal().count(CallKind::CreateBuffer), 0u);
    std::size_t rebuilt = 0;
    for (const SceneBatch& b : r.frames.renderer().batches.batches()) rebuilt += stamps[b.key] != b.stamp;
    EXPECT_EQ(rebuilt, 0u);
    EXPECT_EQ(r.frames.renderer().batches.batches().size(), stamps.size());
    const std::uint64_t transforms = r.written("qim retained transform table");
    EXPECT_GT(transforms, 0u);
    EXPECT_EQ(r.journal().total(CallKind::WriteBuffer), transforms) << "nothing but transforms is uploaded";
  }
  // A real change after the move still rebuilds what it touches, and only that.
  r.journal().clear();
  r.scene.recolour_chip(40, {0.9f, 0.5f, 0.1f, 1});
  ASSERT_EQ(r.frames.frame(), FrameOutcome::Presented);
  EXPECT_LE(r.written("qim rounded rect instances"), 192u + 8u);
  EXPECT_LT(r.journal().total(CallKind::WriteBuffer), 16u * 1024u);
}

TEST(MonthFrames, AChangeAfterScrollingRebuildsOnlyWhatChanged) {
  Recorded r(7104);
  r.scene.scroll(-0.0625f);
  ASSERT_EQ(r.frames.frame(), FrameOutcome::Presented);
  r.journal().clear();
  r.scene.recolour_chip(7, {0.1f, 0.8f, 0.3f, 1});
  ASSERT_EQ(r.frames.frame(), FrameOutcome::Presented);
  EXPECT_EQ(r.journal().count(CallKind::CreateBuffer), 0u);
  EXPECT_LE(r.written("qim rounded rect instances"), 192u + 8u);
  EXPECT_LT(r.journal().total(CallKind::WriteBuffer), 16u * 1024u);
}

// The same page on the OpenGL backend: after a chain of changes the retained
// renderer's frame matches, to one level of rounding per channel, the frame of
// a renderer that built everything afresh from the controller's current scene.
struct Drawn {
  std::shared_ptr<gpu::Instance> instance = gpu::create_instance({gpu::BackendSet::only(gpu::Backend::Gl)});
  std::shared_ptr<gpu::Surface> surface = *instance->create_headless_surface();
  MonthFrames frames;
  Drawn(vantrel_controller::VantrelController& controller, std::uint64_t id, std::uint32_t w, std::uint32_t h)
      : frames(controller, instance, surface, id, w, h) {}
  std::vector<std::uint8_t> pixels() {
    auto frame = surface->acquire();
    return *frames.renderer().device->read_texture(*frame.texture);
  }
};

/// Draws the change into the retained frame, then `controller`'s scene (the
/// same one, or one built directly in its state) afresh in a new renderer:
/// the two frames' bytes must agree. A scrolled row is moved by
/// its transform in the kept frame and placed afresh in the rebuilt one, so
/// the rasteriser may round an edge's coverage one level apart; anything more
/// is a part left undrawn or drawn stale.
void expect_frame_equals_rebuild(Drawn& retained, vantrel_controller::VantrelController& controller, std::uint64_t id,
                                 std::uint32_t w, std::uint32_t h) {
  ASSERT_EQ(retained.frames.frame(), FrameOutcome::Presented);
  const auto kept = retained.pixels();
  Drawn fresh(controller, id, w, h);
  ASSERT_EQ(fresh.frames.frame(), FrameOutcome::Presented);
  const auto rebuilt = fresh.pixels();
  ASSERT_EQ(kept.size(), rebuilt.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < kept.size(); ++i) differing += std::abs(int(kept[i]) - int(rebuilt[i])) > 1;
  ASSERT_EQ(differing, 0u);
  EXPECT_NE(kept, std::vector<std::uint8_t>(kept.size(), kept[0])) << "the page was drawn, not just cleared";
}

TEST(MonthFrames, AfterEachOfAChainOfChangesTheFrameEqualsAFreshRebuild) {
  // Recolours and scrolls redraw only what they change in the kept frame; a
  // resize starts a new one. After each, a renderer that draws the current
  // scene from nothing must produce the same bytes. A chosen chain first,
  // then fifty changes drawn at random (seeded, so a failure repeats).
  std::uint32_t w = 640, h = 400;
  MonthScene scene(static_cast<float>(w), static_cast<float>(h));
  Drawn retained(*scene.controller, 7110, w, h);
  ASSERT_EQ(retained.frames.frame(), FrameOutcome::Presented);
  auto resize = [&](std::uint32_t width, std::uint32_t height) {
    w = width;
    h = height;
    scene.resize(static_cast<float>(w), static_cast<float>(h));
  };
  struct Change {
    std::string what;
    std::function<void()> apply;
  };
  std::vector<Change> changes = {
      {"one chip", [&] { scene.recolour_chip(10, {0.8f, 0.2f, 0.2f, 1}); }},
      {"two far-apart chips", [&] {
         scene.recolour_chip(3, {0.1f, 0.1f, 0.9f, 1});
         scene.recolour_chip(350, {0.9f, 0.9f, 0.1f, 1});
       }},
      {"scroll", [&] { scene.scroll(-0.0625f); }},
      {"unchanged", [] {}},
      {"scroll further", [&] { scene.scroll(-0.125f); }},
      {"chip after scrolling", [&] { scene.recolour_chip(300, {0.2f, 0.7f, 0.2f, 1}); }},
      {"resize", [&] { resize(560, 440); }},
      {"chip after resizing", [&] { scene.recolour_chip(11, {0.5f, 0.1f, 0.6f, 1}); }},
      {"scroll back", [&] { scene.scroll(0.03125f); }},
      {"move the month", [&] { scene.move_month(-0.0625f); }},
      {"chip after moving", [&] { scene.recolour_chip(200, {0.3f, 0.3f, 0.8f, 1}); }},
      {"move the month back", [&] { scene.move_month(0.03125f); }},
  };
  std::mt19937 random(73);
  auto colour = [&] {
    std::uniform_real_distribution<float> channel(0, 1);
    return std::array<float, 4>{channel(random), channel(random), channel(random), 1};
  };
  auto chip = [&] { return std::uniform_int_distribution<std::size_t>(0, MonthScene::kChips - 1)(random); };
  // Whole lines of 20 pixels, and within two lines either way of where the
  // rows started, so the page keeps showing most of them.
  float scrolled = -0.15625f, moved = -0.03125f;
  auto lines = [&](float& at) {
    const float line = 40.0f / static_cast<float>(h);
    float step = line * static_cast<float>(std::uniform_int_distribution<int>(1, 2)(random));
    if (at - step < -0.5f || (at + step <= 0.2f && random() % 2)) step = -step;
    at -= step;
    return -step;
  };
  for (int i = 0; i < 50; ++i) {
    const int kind = std::uniform_int_distribution<int>(0, 9)(random);
    const std::string n = "random " + std::to_string(i) + ": ";
    if (kind <= 3) {
      const std::size_t c = chip();
      const auto fill = colour();
      changes.push_back({n + "chip " + std::to_string(c), [&, c, fill] { scene.recolour_chip(c, fill); }});
    } else if (kind == 4) {
      const std::size_t a = chip(), b = chip();
      const auto fa = colour(), fb = colour();
      changes.push_back({n + "two chips", [&, a, b, fa, fb] {
                           scene.recolour_chip(a, fa);
                           scene.recolour_chip(b, fb);
                         }});
    } else if (kind <= 6) {
      changes.push_back({n + "scroll", [&] { scene.scroll(lines(scrolled)); }});
    } else if (kind == 7) {
      changes.push_back({n + "move the month", [&] { scene.move_month(lines(moved)); }});
    } else if (kind == 8) {
      changes.push_back({n + "chip while scrolling", [&, c = chip(), fill = colour()] {
                           scene.scroll(lines(scrolled));
                           scene.recolour_chip(c, fill);
                         }});
    } else {
      changes.push_back({n + "unchanged", [] {}});
    }
  }
  std::uint64_t id = 7111;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply();
    expect_frame_equals_rebuild(retained, *scene.controller, id++, w, h);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(MonthFrames, ASettingsPageKeepsEveryRowDrawnThroughSlidesScrollsAndSwitches) {
  // Rows in a sheet that slid into a clipping, scrolling room, as a tab's
  // page does: a switch flipped with the focus ring moving to its row changes
  // that row alone. After each change the kept frame must equal a new
  // renderer's frame of the same page built directly in its state, so every
  // other row, title and the button still show where they belong.
  constexpr std::uint32_t w = 640, h = 480;
  SettingsScene scene(static_cast<float>(w), static_cast<float>(h), 2.0f);
  Drawn retained(*scene.controller, 7200, w, h);
  ASSERT_EQ(retained.frames.frame(), FrameOutcome::Presented);
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"sheet slides in, first step", [&] { scene.slide(-0.5f); }},
      {"second step", [&] { scene.slide(-0.5f); }},
      {"third step", [&] { scene.slide(-0.5f); }},
      {"sheet in place", [&] { scene.slide(-0.5f); }},
      {"first switch flipped", [&] { scene.toggle(0); }},
      {"unchanged", [] {}},
      {"the same switch back", [&] { scene.toggle(0); }},
      {"a middle row's switch, its neighbours unchanged", [&] { scene.toggle(4); }},
      {"the focus ring moves alone", [&] { scene.focus(6); }},
      {"scrolled by a line", [&] { scene.scroll(-0.0625f); }},
      {"a switch after scrolling", [&] { scene.toggle(1); }},
      {"a scroll and a switch at once", [&] {
         scene.scroll(0.03125f);
         scene.toggle(7);
       }},
      {"sheet slides part way out and back", [&] {
         scene.slide(0.25f);
         scene.toggle(2);
       }},
      {"sheet back in place", [&] { scene.slide(-0.25f); }},
      {"a switch once back", [&] { scene.toggle(3); }},
      {"focus leaves every row", [&] { scene.focus(SettingsScene::kRows); }},
  };
  std::uint64_t id = 7201;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply();
    const auto settled = scene.settled(static_cast<float>(w), static_cast<float>(h));
    expect_frame_equals_rebuild(retained, *settled->controller, id++, w, h);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace qim::vantrel_renderer
