/*
 * Runs frame_prepare_scene against a hand-set source and checks what it keeps from the cache.
 * Tests change the source's fields between calls that share one cache, then look at the shared
 * pointers and the source's call counters to see whether items, offsets and textures were reused
 * or made anew. The texture test also uses the process-wide registry.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vantrel_renderer/interop/textures.h"
#include "vantrel_renderer/scene_prepare/frame_prepare_scene.h"

namespace qim::vantrel_renderer {
namespace {

// Generation, sequence and queue are separate fields that nothing ties together: a test that adds
// changes must also set `sequence` to the last of them, or the queue is turned down.
class FakeSource final : public SceneSource {
 public:
  bool dirty = false;
  bool rebuild_pending = false;
  std::uint64_t generation = 1;
  std::uint64_t sequence = 0;
  std::array<float, 2> size{800, 600};
  std::vector<TransformChange> changes;
  PreparedItems items;
  int builds = 0;
  int layouts = 0;

  bool layout_dirty() const override { return dirty; }
  void ensure_layout() override {
    ++layouts;
    dirty = false;
  }
  bool full_rebuild_pending() const override { return rebuild_pending; }
  std::uint64_t scene_generation() const override { return generation; }
  std::uint64_t transform_sequence() const override { return sequence; }
  std::array<float, 2> viewport() const override { return size; }
  float scale() const override { return 1.0f; }
  std::span<const TransformChange> transform_changes() const override { return changes; }
  PreparedItems build_items() override {
    ++builds;
    return items;
  }
  std::array<float, 3> background_colour() const override { return {0.1f, 0.2f, 0.3f}; }
};

const RetainedNodeKey kScroll{1, {5, 0, 0}};

TEST(FramePrepareScene, UnchangedControllerSharesEverythingByIdentity) {
  FakeSource src;
  std::optional<PreparedScene> cache;
  PreparedScene a = frame_prepare_scene(cache, src, {});
  PreparedScene b = frame_prepare_scene(cache, src, {});
  EXPECT_EQ(src.builds, 1);
  EXPECT_EQ(a.items, b.items);
  EXPECT_EQ(a.offsets, b.offsets);
  EXPECT_EQ(a.textures, b.textures);
  EXPECT_EQ(b.clear_colour, (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
}

TEST(FramePrepareScene, ScrollsAfterTheCachedSequenceAccumulateInANewMap) {
  FakeSource src;
  std::optional<PreparedScene> cache;
  PreparedScene first = frame_prepare_scene(cache, src, {});
  // The cache stands at sequence 0, so a queue starting at 1 reaches it and both steps are added:
  // -20 - 15 = -35.
  src.changes = {{kScroll, 1, {0, -20}}, {kScroll, 2, {0, -15}}};
  src.sequence = 2;
  PreparedScene second = frame_prepare_scene(cache, src, {});
  EXPECT_EQ(src.builds, 1);
  EXPECT_EQ(second.items, first.items);
  EXPECT_NE(second.offsets, first.offsets) << "the first frame's map is still held";
  EXPECT_EQ(second.offsets->at(kScroll), (Vec2{0, -35}));
  EXPECT_TRUE(first.offsets->empty());
}

TEST(FramePrepareScene, RebuildsWhenTheQueueNoLongerReachesTheCacheOrTheViewportChanged) {
  FakeSource src;
  std::optional<PreparedScene> cache;
  frame_prepare_scene(cache, src, {});
  src.changes = {{kScroll, 2, {0, -5}}};  // sequence 1 was dropped
  src.sequence = 2;
  frame_prepare_scene(cache, src, {});
  EXPECT_EQ(src.builds, 2);
  // The rebuild above left the cache at sequence 2, equal to the source's, so the width alone
  // causes the third build.
  src.size = {801, 600};
  frame_prepare_scene(cache, src, {});
  EXPECT_EQ(src.builds, 3);
}

TEST(FramePrepareScene, DirtyLayoutIsBroughtUpToDateFirst) {
  FakeSource src;
  src.dirty = true;
  std::optional<PreparedScene> cache;
  frame_prepare_scene(cache, src, {});
  EXPECT_EQ(src.layouts, 1);
}

TEST(FramePrepareScene, SharedTexturesAreResolvedOnceEachAndMissingOnesLeftOut) {
  auto& registry = interop::SharedTextureRegistry::instance();
  // 55 is the owner that remove_owned_by takes out further down.
  registry.register_texture(7007, std::make_shared<interop::SharedTexture>(interop::SharedTexture{nullptr, 2, 2, 55}));
  FakeSource src;
  RenderItem it;
  std::vector<ImageDraw> draws(3);
  for (std::size_t i = 0; i < 3; ++i) {
    // Draws 0 and 2 name the registered 7007 and draw 1 the unregistered 3003. The null pixels
    // make each count as a shared texture.
    const std::uint64_t id = i == 1 ? 3003 : 7007;
    draws[i].image = std::make_shared<const SceneImage>(SceneImage{{100 + i, nullptr, id, 2, 2}, false});
  }
  it.images = std::make_shared<const std::vector<ImageDraw>>(draws);
  src.items.push_back(it);
  std::optional<PreparedScene> cache;
  PreparedScene a = frame_prepare_scene(cache, src, {});
  ASSERT_TRUE(a.textures);
  EXPECT_EQ(a.textures->size(), 1u);
  EXPECT_TRUE(a.textures->contains(7007));
  PreparedScene b = frame_prepare_scene(cache, src, {});
  EXPECT_EQ(a.textures, b.textures) << "same registry generation: the map is shared";
  registry.remove_owned_by(55);
  // The items are reused here as well; the removal changed the registry's generation, so the ids
  // are looked up again and none is found.
  PreparedScene c = frame_prepare_scene(cache, src, {});
  EXPECT_TRUE(c.textures->empty());
}

}  // namespace
}  // namespace qim::vantrel_renderer
