/*
 * Checks a retained scene's bookkeeping by pushing small nodes and fragments into it and reading
 * its tables directly. Nodes go in first, because a fragment is pushed against a node index and
 * takes its translation keys and clip levels from that node and its ancestors. Later tests add
 * offsets to those keys, then clear the scene and compare the lifetime counters before and after.
 */
#include "vantrel_controller/retained_scene.h"

#include <gtest/gtest.h>

#include <limits>

namespace qim::vantrel_controller {
namespace {

DrawFragment fragment(std::uint64_t key) {
  DrawFragment f;
  f.fragment_key = key;
  // After the return the fragment is this mesh's sole owner, so dropping it frees the mesh; the
  // release tests count on that.
  auto mesh = std::make_shared<Mesh>();
  mesh->vertices.resize(3);
  mesh->indices = {0, 1, 2};
  f.mesh = mesh;
  return f;
}

std::size_t node(RetainedScene& s, std::optional<std::size_t> parent, TranslationKey key = {},
                 ClipRecord clip = ClipRecord::none()) {
  SceneNode n;
  n.parent = parent;
  n.translation_key = key;
  n.clip = clip;
  return retained_scene_push_node(s, n);
}

TEST(RetainedScene, RepeatedKeyIndexesTheNewerFragment) {
  RetainedScene s;
  const auto root = node(s, std::nullopt);
  retained_scene_push_fragment(s, root, fragment(7));
  retained_scene_push_fragment(s, root, fragment(7));
  EXPECT_EQ(s.fragments.size(), 2u);
  // The index moves on to position 1, yet the older fragment stays in the list and in the node's
  // range, which still starts at 0 and counts 2.
  EXPECT_EQ(s.fragment_index.at(7), 1u);
  EXPECT_EQ(s.nodes[root].fragment_start, 0u);
  EXPECT_EQ(s.nodes[root].fragment_count, 2u);
}

TEST(RetainedScene, FragmentWithoutNodeOnlyIndexes) {
  RetainedScene s;
  node(s, std::nullopt, TranslationKey::children(1));
  retained_scene_push_fragment(s, 1, fragment(3));  // index == node count
  EXPECT_EQ(s.fragment_index.at(3), 0u);
  // The scene's one node is keyed, so empty tables show that an index past the end does not fall
  // back to it.
  EXPECT_TRUE(s.translation_members.empty());
  EXPECT_TRUE(s.fragment_translations.empty());
  EXPECT_EQ(s.nodes[0].fragment_count, 0u);
}

TEST(RetainedScene, KeyedNodesGiveTranslationsAndClipLevels) {
  RetainedScene s;
  const auto outer = node(s, std::nullopt, TranslationKey::children(1), ClipRecord::rect(0, 0, 2, 2));
  const auto inner = node(s, outer, TranslationKey::layer(2, 9), ClipRecord::rect(0, 0, 1, 1));
  retained_scene_push_fragment(s, outer, fragment(10));
  retained_scene_push_fragment(s, inner, fragment(11));

  EXPECT_EQ(s.fragment_translations.at(10)->size(), 1u);
  EXPECT_FALSE(s.fragment_clip_levels.count(10));  // one keyed node: no levels

  const auto& keys = *s.fragment_translations.at(11);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], TranslationKey::layer(2, 9));  // innermost first
  const auto& levels = *s.fragment_clip_levels.at(11);
  ASSERT_EQ(levels.size(), 2u);
  // A level holds just the keys from above its own node: the inner clip moves with the outer key
  // but not with its own, and the outer clip has nothing above it.
  ASSERT_EQ(levels[0].keys->size(), 1u);
  EXPECT_EQ((*levels[0].keys)[0], TranslationKey::children(1));
  EXPECT_TRUE(levels[1].keys->empty());
  EXPECT_EQ(s.translation_members.at(TranslationKey::children(1)).size(), 2u);
}

TEST(RetainedScene, CountSaturatesAndTranslationNeedsMembers) {
  RetainedScene s;
  const auto root = node(s, std::nullopt, TranslationKey::children(4));
  // Starts at the limit, where one plain increment would wrap the count to 0.
  s.nodes[root].fragment_count = std::numeric_limits<std::uint64_t>::max();
  retained_scene_push_fragment(s, root, fragment(1));
  EXPECT_EQ(s.nodes[root].fragment_count, std::numeric_limits<std::uint64_t>::max());

  EXPECT_FALSE(retained_scene_add_translation(s, TranslationKey::children(5), 1, 1, 1, 1));
  EXPECT_FALSE(s.translations.count(TranslationKey::children(5)));
  EXPECT_TRUE(retained_scene_add_translation(s, TranslationKey::children(4), 0.5f, 0, 100, 0));
  // Offsets for one key add up: 0.5 + 0.5 gives 1, and 100 + 100 gives 200.
  EXPECT_TRUE(retained_scene_add_translation(s, TranslationKey::children(4), 0.5f, 0, 100, 0));
  EXPECT_EQ(s.translations.at(TranslationKey::children(4)), (Offset4{1.0f, 0, 200, 0}));
}

TEST(RetainedScene, KeyEqualityIgnoresWordsTheKindDoesNotUse) {
  EXPECT_EQ((TranslationKey{1, 5, 1, 2}), (TranslationKey{1, 5, 3, 4}));
  // Keys that compare equal must also hash alike, or a hashed lookup could miss an entry stored
  // under the other spelling.
  EXPECT_EQ(TranslationKeyHash{}(TranslationKey{1, 5, 1, 2}), TranslationKeyHash{}(TranslationKey{1, 5, 3, 4}));
  EXPECT_NE(TranslationKey::layer(5, 1), TranslationKey::layer(5, 2));
  EXPECT_NE(TranslationKey::layer(5, 1), TranslationKey::retained(5, 1));
}

TEST(RetainedScene, ClearReleasesFragmentsWithAccounting) {
  // The counters belong to no single scene, so only differences are compared.
  const auto before = scene_lifetime_counts();
  RetainedScene s;
  const auto root = node(s, std::nullopt, TranslationKey::children(1));
  DrawFragment shared = fragment(1);
  retained_scene_push_fragment(s, root, draw_fragment_clone(shared));
  retained_scene_push_fragment(s, root, fragment(2));
  retained_scene_add_translation(s, TranslationKey::children(1), 1, 0, 0, 0);
  retained_scene_clear(s);
  const auto after = scene_lifetime_counts();
  EXPECT_EQ(after.fragments_dropped - before.fragments_dropped, 2u);
  EXPECT_EQ(after.fragments_cloned - before.fragments_cloned, 1u);
  // Fragment 1's mesh is still held by `shared`: only fragment 2's is final.
  EXPECT_EQ(after.final_releases - before.final_releases, 1u);
  // Three vertices of 56 bytes and three indices of 2 bytes: 168 + 6 = 174.
  EXPECT_EQ(after.final_release_bytes - before.final_release_bytes, 3 * 56u + 3 * 2u);
  EXPECT_TRUE(s.fragments.empty());
  EXPECT_TRUE(s.translations.empty());
  EXPECT_FALSE(s.root);
}

TEST(RetainedScene, DroppingAFragmentIsOneFinalReleaseOfAllItFrees) {
  const auto before = scene_lifetime_counts();
  DrawFragment f = fragment(3);
  f.rounded_rects = std::make_shared<const std::vector<BoxPrimitive>>(2);
  draw_fragment_drop(std::move(f));
  const auto after = scene_lifetime_counts();
  EXPECT_EQ(after.final_releases - before.final_releases, 1u);
  // Mesh and boxes go in one release: 174 + 2 * 144 = 462 bytes.
  EXPECT_EQ(after.final_release_bytes - before.final_release_bytes, 3 * 56u + 3 * 2u + 2 * 144u);
}

}  // namespace
}  // namespace qim::vantrel_controller
