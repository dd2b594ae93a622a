/*
 * Checks how batches pushed one by one into a scene get their index, group, ranges and totals.
 * Each push builds on what earlier pushes left in the scene, so the order matters.
 */
#include "vantrel_controller/visual_scene.h"

#include <gtest/gtest.h>

namespace qim::vantrel_controller {
namespace {

// The mesh has four vertices whatever the number of indices, so a batch can have vertices and
// still nothing to draw.
SceneBatch batch(std::int32_t z, std::uint8_t layer_flag, std::size_t indices, std::size_t rects = 0) {
  SceneBatch b;
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices.resize(4);
  mesh->indices.resize(indices);
  b.mesh = mesh;
  b.rounded_rects = std::make_shared<const std::vector<BoxPrimitive>>(rects);
  b.z = z;
  b.layer_flag = layer_flag;
  b.clip = ClipRecord::rect(0, 0, 2, 2);
  return b;
}

TEST(VisualScene, VerticesAloneAreNotRecorded) {
  VisualScene scene;
  visual_scene_push_batch(scene, batch(0, 0, 0));
  EXPECT_TRUE(scene.batches.empty());
  EXPECT_TRUE(scene.ranges.empty());
  EXPECT_EQ(scene.totals, SceneTotals{});
}

TEST(VisualScene, GroupsSplitOnZOrLayerFlag) {
  struct Step {
    std::int32_t z;
    std::uint8_t flag;
    // Only the previous batch is compared. The fifth step has the z and flag of the third but gets
    // group 3, not 1, because another group was drawn in between.
    std::uint64_t group;
  } steps[] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 1}, {1, 1, 2}, {1, 0, 3}, {1, 0, 3}};
  VisualScene scene;
  for (const auto& s : steps) visual_scene_push_batch(scene, batch(s.z, s.flag, 6));
  ASSERT_EQ(scene.batches.size(), std::size(steps));
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(scene.batches[i].group, steps[i].group);
    EXPECT_EQ(scene.batches[i].index, i);
    EXPECT_EQ(scene.ranges[i].batch, i);
    EXPECT_EQ(scene.ranges[i].group, steps[i].group);
  }
}

TEST(VisualScene, RangesStartAtRunningTotals) {
  VisualScene scene;
  visual_scene_push_batch(scene, batch(0, 0, 6, 1));
  visual_scene_push_batch(scene, batch(0, 0, 3, 2));
  // Each range starts where the one before ended: 6 indices, 4 vertices and 1 rounded rect. The
  // totals then add up to 8 vertices, 9 indices and 3 rects.
  EXPECT_EQ(scene.ranges[1].indices, (SceneRange::Span{6, 3}));
  EXPECT_EQ(scene.ranges[1].vertices, (SceneRange::Span{4, 4}));
  EXPECT_EQ(scene.ranges[1].rounded_rects, (SceneRange::Span{1, 2}));
  EXPECT_EQ(scene.totals, (SceneTotals{8, 9, 0, 3, 0}));
  ASSERT_TRUE(scene.batches[1].clip_levels);
}

}  // namespace
}  // namespace qim::vantrel_controller
