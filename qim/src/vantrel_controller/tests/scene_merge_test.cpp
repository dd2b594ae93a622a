/*
 * Checks what merging one retained scene into another keeps, drops and rewrites, and how moving a
 * subtree changes scenes that were already built. The merge cases put small scenes together by
 * hand, set a clip, z floor, opacity or translation flag on a MergeContext, and read the target
 * afterwards. One case calls draw_fragment_clip directly to pin down the choice between two
 * rounded clips. The translation cases mount widgets in a Fixture and build first, because they
 * look up the moved fragments in the cached scenes of the widget and its ancestor.
 */
#include "vantrel_controller/scene_merge.h"

#include <gtest/gtest.h>

#include "probe_widget.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_controller/scene_translation.h"

namespace qim::vantrel_controller {
namespace {

// Three vertices and three indices form one whole triangle, the smallest mesh with something to
// draw. Its positions stay at their defaults, since the tests tell fragments apart by key, clip, z
// and opacity.
DrawFragment fragment(std::uint64_t key, ClipRecord clip = ClipRecord::none()) {
  DrawFragment f;
  f.fragment_key = key;
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices.resize(3);
  mesh->indices = {0, 1, 2};
  f.mesh = mesh;
  f.clip = clip;
  return f;
}

// Puts the fragments on a single root node. An empty list still yields that node, so such a scene
// counts as non-empty even though it draws nothing.
RetainedScene one_node(std::vector<DrawFragment> fragments, ClipRecord node_clip = ClipRecord::none()) {
  RetainedScene s;
  SceneNode n;
  n.clip = node_clip;
  const auto root = retained_scene_push_node(s, n);
  for (auto& f : fragments) retained_scene_push_fragment(s, root, std::move(f));
  return s;
}

// Starts from a plain rect so that the bounds are filled in too, then lays the rounded shape over
// the same centre and size. All four radii are equal, so a test can read radii[0] alone to see
// which clip it got back.
ClipRecord rounded(float cx, float cy, float w, float h, float r) {
  ClipRecord c = ClipRecord::rect(cx, cy, w, h);
  c.kind = ClipKind::Rounded;
  c.rounded_centre = {cx, cy};
  c.rounded_size = {w, h};
  c.radii = {r, r, r, r};
  return c;
}

TEST(SceneMerge, EmptySourceLeavesTargetAlone) {
  RetainedScene target = one_node({fragment(1)});
  RetainedScene source;
  // The source has a fragment and a translation but no node. Without nodes the merge takes nothing
  // over, not even the translation entry.
  retained_scene_push_fragment(source, 0, fragment(2));
  source.translations[TranslationKey::children(3)] = {1, 1, 1, 1};
  const MergeCounts counts = retained_scene_merge(target, source, MergeContext{});
  EXPECT_EQ(counts.nodes + counts.fragments, 0u);
  EXPECT_EQ(target.fragments.size(), 1u);
  EXPECT_TRUE(target.translations.empty());
}

TEST(SceneMerge, TargetKeepsItsOwnTranslationOffsets) {
  RetainedScene target = one_node({});
  target.translations[TranslationKey::children(3)] = {0.5f, 0, 0, 0};
  RetainedScene source = one_node({fragment(2)});
  source.translations[TranslationKey::children(3)] = {9, 9, 9, 9};
  source.translations[TranslationKey::children(4)] = {1, 0, 0, 0};
  retained_scene_merge(target, source, MergeContext{});
  // Key 3 exists on both sides, so the target's 0.5 stays and the source's 9 is ignored. Key 4
  // exists only in the source and is added.
  EXPECT_EQ(target.translations.at(TranslationKey::children(3)), (Offset4{0.5f, 0, 0, 0}));
  EXPECT_EQ(target.translations.at(TranslationKey::children(4)), (Offset4{1, 0, 0, 0}));
}

TEST(SceneMerge, NodeOutsideTheContextClipDropsItsSubtree) {
  RetainedScene source;
  SceneNode root;
  // Rects are given by centre and size: this one spans 4.5 to 5.5 on both axes, while the context
  // clip spans -1 to 1. The child sets no clip of its own, so it can go only because its parent
  // went.
  root.clip = ClipRecord::rect(5, 5, 1, 1);  // far outside the context clip
  const auto r = retained_scene_push_node(source, root);
  SceneNode child;
  child.parent = r;
  const auto c = retained_scene_push_node(source, child);
  retained_scene_push_fragment(source, r, fragment(1));
  retained_scene_push_fragment(source, c, fragment(2));
  RetainedScene target;
  MergeContext ctx;
  ctx.clip = ClipRecord::rect(0, 0, 2, 2);
  retained_scene_merge(target, source, ctx);
  EXPECT_TRUE(target.nodes.empty());
  EXPECT_TRUE(target.fragments.empty());
}

TEST(SceneMerge, UnderTranslationTheContextClipBecomesTheOuterClip) {
  const ClipRecord own = ClipRecord::rect(0, 0, 0.5f, 0.5f);
  const ClipRecord ctx_clip = ClipRecord::rect(0, 0, 1, 1);
  DrawFragment split = fragment(2, own);
  // This fragment arrives already split. The context clip takes the place of its outer clip: an
  // intersection of the 0.8 and 1 wide rects would have left 0.8, but 1 is expected. The inner
  // clip is kept as it is, while the unsplit fragment has its own clip turned into the inner one.
  split.outer_clip = ClipRecord::rect(0, 0, 0.8f, 0.8f);
  split.inner_clip = ClipRecord::rect(0.1f, 0, 0.3f, 0.3f);
  RetainedScene source = one_node({fragment(1, own), std::move(split)});
  RetainedScene target;
  MergeContext ctx;
  ctx.clip = ctx_clip;
  ctx.under_translation = true;
  retained_scene_merge(target, source, ctx);
  ASSERT_EQ(target.fragments.size(), 2u);
  EXPECT_EQ(target.fragments[0].clip, ctx_clip);
  EXPECT_EQ(target.fragments[0].outer_clip, ctx_clip);
  EXPECT_EQ(target.fragments[0].inner_clip, own);
  EXPECT_EQ(target.fragments[1].clip, ctx_clip);
  EXPECT_EQ(target.fragments[1].outer_clip, ctx_clip);
  EXPECT_EQ(target.fragments[1].inner_clip, ClipRecord::rect(0.1f, 0, 0.3f, 0.3f));
}

TEST(SceneMerge, FragmentsOutsideTheContextClipAreNotMerged) {
  // Has no clip of its own and misses only by its outer clip, so both clips have to be tested
  // against the context. Fragment 3 has neither and passes.
  DrawFragment outer_miss = fragment(2);
  outer_miss.outer_clip = ClipRecord::rect(5, 5, 1, 1);
  RetainedScene source = one_node({fragment(1, ClipRecord::rect(5, 5, 1, 1)), std::move(outer_miss), fragment(3)});
  RetainedScene target;
  MergeContext ctx;
  ctx.clip = ClipRecord::rect(0, 0, 2, 2);
  retained_scene_merge(target, source, ctx);
  ASSERT_EQ(target.fragments.size(), 1u);
  EXPECT_EQ(target.fragments[0].fragment_key, 3u);
}

TEST(SceneMerge, OffsetZFloorAndOpacityApply) {
  DrawFragment low = fragment(1, ClipRecord::rect(0, 0, 1, 1));
  low.z = -2;
  low.opacity = 1.0f;
  DrawFragment high = fragment(2);
  high.z = 7;
  high.opacity = -0.5f;
  RetainedScene source = one_node({std::move(low), std::move(high)});
  // The x offset has to reach the fragment origin, its clip and the node rect alike, or a moved
  // fragment would be cut at its old place. The third component ends up in origin[2].
  source.offset = {0.5f, 0, 200, 0};
  RetainedScene target;
  MergeContext ctx;
  ctx.z_floor = 5;
  ctx.opacity = 1.5f;
  retained_scene_merge(target, source, ctx);
  // The floor only raises: z -2 becomes 5, while 7 is already above it and stays. Opacity ends
  // within 0 to 1, so 1.0 under a context opacity of 1.5 gives 1, and -0.5 gives 0.
  EXPECT_EQ(target.fragments[0].z, 5);
  EXPECT_EQ(target.fragments[1].z, 7);
  EXPECT_FLOAT_EQ(target.fragments[0].opacity, 1.0f);
  EXPECT_FLOAT_EQ(target.fragments[1].opacity, 0.0f);
  EXPECT_FLOAT_EQ(target.fragments[0].origin[0], 0.5f);
  EXPECT_FLOAT_EQ(target.fragments[0].origin[2], 200.0f);
  EXPECT_FLOAT_EQ(target.fragments[0].clip.centre[0], 0.5f);
  EXPECT_FLOAT_EQ(target.nodes[0].rect.x, 0.5f);
}

TEST(SceneMerge, RoundedClipOfSmallerAreaWinsAndTiesKeepTheOwn) {
  const ClipRecord small = rounded(0, 0, 0.5f, 0.5f, 4);
  const ClipRecord large = rounded(0, 0, 1, 1, 8);
  // The areas are 1 and 0.25, so the incoming clip replaces the fragment's own. The radii 8 and 4
  // show which one won. In the tie below both areas are 0.25 and the fragment keeps its radius of
  // 4 rather than taking 2.
  auto clipped = draw_fragment_clip(fragment(1, large), small);
  ASSERT_TRUE(clipped);
  EXPECT_EQ(clipped->clip.radii[0], 4);
  const ClipRecord tie = rounded(0, 0, 0.5f, 0.5f, 2);
  clipped = draw_fragment_clip(fragment(1, small), tie);
  ASSERT_TRUE(clipped);
  EXPECT_EQ(clipped->clip.radii[0], 4);
  EXPECT_FALSE(draw_fragment_clip(fragment(1, ClipRecord::rect(3, 3, 1, 1)), small));
  // Touching along an edge is empty too.
  EXPECT_FALSE(draw_fragment_clip(fragment(1, ClipRecord::rect(1, 0, 1, 1)), ClipRecord::rect(0, 0, 1, 1)));
}

// A shift this small is treated as none: the generation stays the same, so nothing that compares
// generations sees a change.
TEST(SceneTranslation, TinyDeltaChangesNothing) {
  testing::Fixture f;
  const WidgetId id = f.mount(std::nullopt, {0, 0, 1, 1}).id;
  controller_build_scene(*f.c);
  const auto gen = f.c->scene_generation;
  visual_scene_translate_subtree(*f.c, id, {1e-8f, -1e-8f});
  EXPECT_EQ(f.c->scene_generation, gen);
  EXPECT_EQ(f.entry(id).arranged_rect, (Rect{0, 0, 1, 1}));
}

TEST(SceneTranslation, MovedSubtreeMovesInAncestorScenesButSharedNodesStay) {
  testing::Fixture f;
  const WidgetId root = f.mount(std::nullopt, {0, 0, 2, 2}).id;
  const WidgetId a = f.mount(root, {-0.5f, 0, 0.5f, 0.5f}).id;
  // Mounted rects are relative to the parent's centre, so this child starts at x -0.5 and the move
  // by 0.5 brings it to 0.
  const WidgetId a1 = f.mount(a, {0, 0, 0.2f, 0.2f}).id;
  const WidgetId b = f.mount(root, {0.5f, 0, 0.5f, 0.5f}).id;
  controller_build_scene(*f.c);
  visual_scene_translate_subtree(*f.c, a, {0.5f, 0});
  EXPECT_FLOAT_EQ(f.entry(a1).arranged_rect.x, 0.0f);
  EXPECT_FLOAT_EQ(f.entry(root).arranged_rect.x, 0.0f);
  // The shift is stored twice, in scene units and in pixels: 0.5 of a width of 2 units is 200 of
  // the 800 pixels.
  EXPECT_EQ(f.entry(a).subtree_scene.offset, (Offset4{0.5f, 0, 200, 0}));
  const auto& scene = f.entry(root).subtree_scene;
  // Positions in the root's scene differ from those in a widget's own scene, so the key is read
  // from the widget and resolved through the root's index.
  const auto key_a = f.entry(a).widget_scene.fragments[0].fragment_key;
  const auto key_b = f.entry(b).widget_scene.fragments[0].fragment_key;
  EXPECT_FLOAT_EQ(scene.fragments[scene.fragment_index.at(key_a)].origin[0], 0.0f);
  EXPECT_FLOAT_EQ(scene.fragments[scene.fragment_index.at(key_b)].origin[0], 0.5f);
  EXPECT_FLOAT_EQ(scene.nodes[*scene.root].rect.x, 0.0f);  // the root node never moves
  EXPECT_EQ(f.probe(a1).arranged, 2);  // told its new rect once more
}

}  // namespace
}  // namespace qim::vantrel_controller
