#include "vantrel_controller/subtree_composition.h"

namespace qim::vantrel_controller {

bool retained_scene_splice(RetainedScene& target, const ComposedPart& part, const RetainedScene& source,
                           MergeCounts& counts) {
  if (part.node_start + part.node_count > target.nodes.size() ||
      part.fragment_start + part.fragment_count > target.fragments.size() ||
      source.translations.size() != part.translation_count) {
    return false;
  }
  // Merged on its own, the part's nodes count from zero and its top nodes have no parent.
  RetainedScene merged;
  MergeContext alone = part.context;
  alone.parent.reset();
  counts = retained_scene_merge(merged, source, alone);
  if (merged.nodes.size() != part.node_count || merged.fragments.size() != part.fragment_count) {
    retained_scene_clear(merged);
    return false;
  }
  auto placed_parent = [&](const SceneNode& n) {
    return n.parent ? std::optional<std::size_t>(*n.parent + part.node_start) : part.context.parent;
  };
  bool same_shape = true;
  for (std::size_t i = 0; i < part.node_count && same_shape; ++i) {
    const SceneNode& before = target.nodes[part.node_start + i];
    const SceneNode& after = merged.nodes[i];
    same_shape = before.parent == placed_parent(after) && before.translation_key == after.translation_key &&
                 before.children.size() == after.children.size() &&
                 (before.fragment_count == 0) == (after.fragment_count == 0);
  }
  for (std::size_t j = 0; j < part.fragment_count && same_shape; ++j) {
    same_shape = target.fragments[part.fragment_start + j].fragment_key == merged.fragments[j].fragment_key;
  }
  for (const auto& [key, offset] : source.translations) {
    same_shape = same_shape && target.translations.count(key) != 0;
  }
  if (!same_shape) {
    retained_scene_clear(merged);
    return false;
  }

  for (std::size_t i = 0; i < part.node_count; ++i) {
    SceneNode node = std::move(merged.nodes[i]);
    node.parent = placed_parent(node);
    node.index = part.node_start + i;
    for (std::size_t& child : node.children) child += part.node_start;
    node.fragment_start += part.fragment_start;
    target.nodes[part.node_start + i] = std::move(node);
  }
  for (std::size_t i = 0; i < part.node_count; ++i) {
    const SceneNode& node = target.nodes[part.node_start + i];
    for (std::uint64_t k = 0; k < node.fragment_count; ++k) {
      const std::size_t at = node.fragment_start + k;
      DrawFragment& slot = target.fragments[at];
      draw_fragment_drop(std::move(slot));
      slot = std::move(merged.fragments[at - part.fragment_start]);
      retained_scene_relink_fragment(target, part.node_start + i, slot.fragment_key);
    }
  }
  // The moved-from handles were released above; nothing is left to drop.
  merged.fragments.clear();
  // Keys are per widget, so the child's own keys are its alone in the target.
  // A key the child's scene no longer moves was reset by a repaint that drew
  // its content at the new place; an offset a scroll added to the target
  // before that repaint must go too, or the content moves twice. The wrapper
  // key is the parent's scroll of its children, which the parent sets itself.
  for (std::size_t i = 0; i < part.node_count; ++i) {
    const TranslationKey& key = target.nodes[part.node_start + i].translation_key;
    if (key.present() && !(key == part.context.wrapper_key) && source.translations.count(key) == 0) {
      target.translations.erase(key);
    }
  }
  for (const auto& [key, offset] : source.translations) target.translations[key] = offset;
  return true;
}

}  // namespace qim::vantrel_controller
