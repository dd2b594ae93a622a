#pragma once
// A widget's or a subtree's compiled drawing, kept between frames: a tree of
// nodes whose leaves are draw fragments, plus the tables that let a scroll move
// a part of the scene by changing one offset instead of rebuilding it.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "vantrel_controller/scene_types.h"

namespace qim::vantrel_controller {

struct SceneNode {
  std::optional<std::size_t> parent;
  TranslationKey translation_key;
  std::vector<std::size_t> children;
  std::size_t index = 0;
  vantrel_widgets::Rect rect;
  std::uint64_t fragment_start = 0;
  std::uint64_t fragment_count = 0;  // saturates
  ClipRecord clip;
  std::int32_t z = 0;
  std::uint8_t layer_flag = 0;
  std::uint8_t clip_mode = 0;
};

struct RetainedScene {
  std::optional<std::size_t> root;
  std::vector<SceneNode> nodes;
  std::vector<DrawFragment> fragments;
  std::unordered_map<std::uint64_t, std::size_t> fragment_index;  // the last push of a key wins
  std::unordered_map<TranslationKey, std::vector<std::uint64_t>, TranslationKeyHash> translation_members;
  std::unordered_map<std::uint64_t, SharedKeys> fragment_translations;
  std::unordered_map<std::uint64_t, SharedClipLevels> fragment_clip_levels;
  std::unordered_map<TranslationKey, Offset4, TranslationKeyHash> translations;
  Offset4 offset{};

  RetainedScene() = default;
  RetainedScene(RetainedScene&&) noexcept = default;
  RetainedScene& operator=(RetainedScene&&) noexcept = default;
  RetainedScene(const RetainedScene&) = delete;  // fragments are cloned explicitly, with accounting
  RetainedScene& operator=(const RetainedScene&) = delete;
  ~RetainedScene();
};

/// An empty scene.
RetainedScene widget_scene_cache_new();
/// Empties the scene, keeping its storage; fragments are released with accounting.
void retained_scene_clear(RetainedScene& scene);
/// Appends a fragment under `node` and records the translations above it.
void retained_scene_push_fragment(RetainedScene& scene, std::size_t node, DrawFragment fragment);
/// Records anew the translation keys and moving clips above a fragment already
/// in the scene, after the nodes above it were rewritten in place with the same
/// keys; the keys' member lists already name it.
void retained_scene_relink_fragment(RetainedScene& scene, std::size_t node, std::uint64_t key);
/// Adds to the offset of a key that some fragment lies under; false when none does.
bool retained_scene_add_translation(RetainedScene& scene, const TranslationKey& key, float dx, float dy, float pdx,
                                    float pdy);
/// Pushes a node and returns its index; a parent index past the end is ignored.
std::size_t retained_scene_push_node(RetainedScene& scene, SceneNode node);

}  // namespace qim::vantrel_controller
