/*
 * Stores a scene as flat vectors of nodes and fragments that refer to each other by index, with
 * side tables keyed by fragment and translation key. Nodes are pushed parents first, then
 * fragments under them; pushing a fragment walks up its nodes and records which keys move it and
 * which clips move along. A scroll then changes one entry in translations.
 */
#include "vantrel_controller/retained_scene.h"

#include <limits>
#include <utility>

namespace qim::vantrel_controller {

// Move assignment does not come through here, so a scene that still holds fragments needs
// retained_scene_clear before another is assigned over it.
RetainedScene::~RetainedScene() {
  for (auto& f : fragments) draw_fragment_drop(std::move(f));
}

RetainedScene widget_scene_cache_new() { return RetainedScene{}; }

void retained_scene_clear(RetainedScene& scene) {
  scene.root.reset();
  scene.nodes.clear();
  // Clearing the vector alone would destroy the fragments without draw_fragment_drop.
  for (auto& f : scene.fragments) draw_fragment_drop(std::move(f));
  scene.fragments.clear();
  scene.fragment_index.clear();
  scene.translation_members.clear();
  scene.fragment_translations.clear();
  scene.fragment_clip_levels.clear();
  scene.translations.clear();
  scene.offset = {};
}

// The index and child list passed in are overwritten. A parent must already be in the scene, so
// parents have lower indices and the walk up from a node ends. With two nodes present, a node
// naming parent 5 loses its parent, and the root stays the first parentless node.
std::size_t retained_scene_push_node(RetainedScene& scene, SceneNode node) {
  const std::size_t index = scene.nodes.size();
  node.index = index;
  node.children.clear();
  if (node.parent && *node.parent < scene.nodes.size()) {
    scene.nodes[*node.parent].children.push_back(index);
  } else {
    node.parent.reset();
    if (!scene.root) scene.root = index;
  }
  scene.nodes.push_back(std::move(node));
  return index;
}

namespace {

// Keep exists for relinking: recording again would list the fragment twice under the same key.
enum class Members { Record, Keep };

// Records the translation keys above a fragment and the clips that move with
// them; with Members::Keep the key's member lists are left as they are.
void link_fragment(RetainedScene& scene, std::size_t node, std::uint64_t key, Members members) {
  // Both lists run from the innermost key outwards and stay in step, index by index.
  std::vector<TranslationKey> keys;
  std::vector<ClipRecord> clips;
  std::optional<std::size_t> at = node;
  while (at && *at < scene.nodes.size()) {
    const SceneNode& cur = scene.nodes[*at];
    if (cur.translation_key.present()) {
      keys.push_back(cur.translation_key);
      clips.push_back(cur.clip);
      if (members == Members::Record) scene.translation_members[cur.translation_key].push_back(key);
    }
    at = cur.parent;
  }
  if (keys.empty()) return;
  auto shared_keys = std::make_shared<const std::vector<TranslationKey>>(keys);
  scene.fragment_translations[key] = shared_keys;
  // With a single key there is no outer key that could move its clip, so no levels are stored.
  if (keys.size() < 2) return;
  std::vector<ClipLevel> levels;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (!clips[k].present()) continue;
    ClipLevel level;
    // A clip moves with the keys outside its own. For keys a, b, c from the inside out, the clip
    // at a moves with b and c, the one at b with c, and the one at c with none.
    level.keys = std::make_shared<const std::vector<TranslationKey>>(keys.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                                                                     keys.end());
    level.clip = clips[k];
    levels.push_back(std::move(level));
  }
  scene.fragment_clip_levels[key] = std::make_shared<const std::vector<ClipLevel>>(std::move(levels));
}

}  // namespace

void retained_scene_push_fragment(RetainedScene& scene, std::size_t node, DrawFragment fragment) {
  const std::size_t p = scene.fragments.size();
  const std::uint64_t key = fragment.fragment_key;
  scene.fragment_index[key] = p;
  scene.fragments.push_back(std::move(fragment));
  // The fragment stays in the scene, but no node counts it and no translation reaches it.
  if (node >= scene.nodes.size()) return;

  SceneNode& n = scene.nodes[node];
  if (n.fragment_count == 0) n.fragment_start = p;
  if (n.fragment_count != std::numeric_limits<std::uint64_t>::max()) ++n.fragment_count;
  link_fragment(scene, node, key, Members::Record);
}

void retained_scene_relink_fragment(RetainedScene& scene, std::size_t node, std::uint64_t key) {
  if (node < scene.nodes.size()) link_fragment(scene, node, key, Members::Keep);
}

bool retained_scene_add_translation(RetainedScene& scene, const TranslationKey& key, float dx, float dy, float pdx,
                                    float pdy) {
  if (scene.translation_members.find(key) == scene.translation_members.end()) return false;
  // Offsets add up: calling twice with dx 5 leaves 10. A caller that wants to set an offset erases
  // the key's entry first.
  Offset4& o = scene.translations[key];
  o[0] += dx;
  o[1] += dy;
  o[2] += pdx;
  o[3] += pdy;
  return true;
}

}  // namespace qim::vantrel_controller
