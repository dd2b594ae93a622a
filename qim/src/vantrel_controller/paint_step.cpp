#include "vantrel_controller/paint_step.h"

#include <algorithm>
#include <unordered_set>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/fragment_compile.h"
#include "vantrel_controller/invalidation.h"

namespace qim::vantrel_controller {
namespace {

bool same_node(const SceneNode& a, const SceneNode& b) {
  return a.parent == b.parent && a.translation_key == b.translation_key && a.children == b.children &&
         a.rect == b.rect && a.fragment_start == b.fragment_start && a.fragment_count == b.fragment_count &&
         a.clip == b.clip && a.z == b.z && a.layer_flag == b.layer_flag && a.clip_mode == b.clip_mode;
}

/// Everything of a fragment that merging and flattening read, its payloads aside.
bool same_place(const DrawFragment& a, const DrawFragment& b) {
  return a.fragment_key == b.fragment_key && a.origin == b.origin && a.z == b.z && a.opacity == b.opacity &&
         a.clip == b.clip && a.outer_clip == b.outer_clip && a.inner_clip == b.inner_clip &&
         a.clip_mode == b.clip_mode && a.layer_flag == b.layer_flag;
}

/// Gives `to` the place `from` has: everything same_place compares but the key.
void copy_place(DrawFragment& to, const DrawFragment& from) {
  to.origin = from.origin;
  to.z = from.z;
  to.opacity = from.opacity;
  to.clip = from.clip;
  to.outer_clip = from.outer_clip;
  to.inner_clip = from.inner_clip;
  to.clip_mode = from.clip_mode;
  to.layer_flag = from.layer_flag;
}

/// What a widget's own scene looked like before its step: its shape, without payloads.
struct SceneShape {
  std::optional<std::size_t> root;
  std::vector<SceneNode> nodes;
  std::vector<DrawFragment> places;  // payloads left out
  std::unordered_map<TranslationKey, Offset4, TranslationKeyHash> translations;
  Offset4 offset{};

  static SceneShape of(const RetainedScene& s) {
    SceneShape shape{s.root, s.nodes, {}, s.translations, s.offset};
    shape.places.reserve(s.fragments.size());
    for (const DrawFragment& f : s.fragments) {
      DrawFragment place;
      place.fragment_key = f.fragment_key;
      copy_place(place, f);
      shape.places.push_back(std::move(place));
    }
    return shape;
  }
  bool matches(const RetainedScene& s) const {
    if (root != s.root || nodes.size() != s.nodes.size() || places.size() != s.fragments.size() ||
        translations != s.translations || offset != s.offset) {
      return false;
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (!same_node(nodes[i], s.nodes[i])) return false;
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
      if (!same_place(places[i], s.fragments[i])) return false;
    }
    return true;
  }
};

/// Where a widget's own fragments lie in one subtree scene on its way to its root.
struct PathLevel {
  WidgetId id = 0;
  std::vector<std::size_t> at;  // the index of each own fragment in this level's subtree scene
};

/// The levels from the widget up to its root, each holding each of the
/// widget's own fragments (keys `keys`) within the part its child's scene
/// was merged into; none when some level culled one of them, or does not
/// keep a composition to find them by.
std::optional<std::vector<PathLevel>> own_fragment_path(const VantrelController& c, WidgetId id,
                                                        const std::vector<std::uint64_t>& keys) {
  std::vector<PathLevel> path;
  const MountedWidget* e = controller_entry(c, id);
  // The own scene is merged first and whole: no clip is in force there.
  std::size_t start = 0, count = keys.size();
  for (;;) {
    if (!e || !e->visible || !e->layout_visible || !e->composition.valid) return std::nullopt;
    const RetainedScene& scene = e->subtree_scene;
    PathLevel level{e->id, {}};
    for (std::uint64_t key : keys) {
      const auto found = scene.fragment_index.find(key);
      if (found == scene.fragment_index.end() || found->second < start || found->second >= start + count ||
          found->second >= scene.fragments.size() || scene.fragments[found->second].fragment_key != key) {
        return std::nullopt;
      }
      level.at.push_back(found->second);
    }
    path.push_back(std::move(level));
    if (!e->parent) return path;
    const MountedWidget* parent = controller_entry(c, *e->parent);
    if (!parent) return std::nullopt;
    const auto& parts = parent->composition.children;
    const auto part = std::find_if(parts.begin(), parts.end(), [&](const ComposedPart& p) { return p.child == e->id; });
    if (part == parts.end()) return std::nullopt;
    start = part->fragment_start;
    count = part->fragment_count;
    e = parent;
  }
}

/// A fragment of a composed scene given a new drawing: the drawn fragment's
/// payloads where the slot had its old ones, the slot's merged place kept.
void take_drawing(DrawFragment& slot, const DrawFragment& drawn) {
  DrawFragment fresh = draw_fragment_clone(drawn);
  copy_place(fresh, slot);
  draw_fragment_drop(std::move(slot));
  slot = std::move(fresh);
}

/// Whether a batch of these payloads is kept in a scene (visual_scene_push_batch
/// drops one that draws nothing).
bool draws(const DrawFragment& f) {
  return f.index_count() != 0 || f.image_count() != 0 || f.rect_count() != 0 || f.text_count() != 0;
}

/// Gives the batch a fragment became its new payloads; false when the batch
/// list would change with them (the fragment now draws nothing). Other
/// primitive counts keep the list but move the ranges after the batch:
/// `recount` then says the ranges must be counted again.
bool take_drawing(SceneBatch& batch, const DrawFragment& f, bool& recount) {
  if (batch.fragment_key != f.fragment_key || !draws(f)) return false;
  recount = recount || batch.vertex_count() != f.vertex_count() || batch.index_count() != f.index_count() ||
            batch.image_count() != f.image_count() || batch.rect_count() != f.rect_count() ||
            batch.text_count() != f.text_count();
  batch.images = f.images;
  batch.rounded_rects = f.rounded_rects;
  batch.text_runs = f.text_runs;
  batch.mesh = f.mesh;
  batch.source_version = f.source_version;
  return true;
}

const std::vector<std::int64_t>* root_batches(const VantrelController& c, WidgetId root) {
  for (const auto& [id, batches] : c.root_batches) {
    if (id == root) return &batches;
  }
  return nullptr;
}

/// Re-renders one step's widget and carries its drawing up to the scene.
/// False when the scene must be flattened anew; the subtree scenes are then
/// left for the full build to compose (marked as they were).
bool patch_step(VantrelController& c, WidgetId id, bool& recount, std::vector<std::size_t>& patched) {
  MountedWidget* e = controller_entry(c, id);
  if (!e || !e->widget_scene_dirty) return false;
  const SceneShape before = SceneShape::of(e->widget_scene);
  std::vector<std::uint64_t> keys;
  for (const DrawFragment& f : before.places) keys.push_back(f.fragment_key);
  const std::optional<std::vector<PathLevel>> path = own_fragment_path(c, id, keys);
  if (!path) return false;

  controller_refresh_widget_scene(c, id);
  e = controller_entry(c, id);
  if (!e) return false;
  if (!before.matches(e->widget_scene)) {
    // The own scene is new and no longer fits its place: composed afresh.
    e->composition.valid = false;
    return false;
  }
  for (const PathLevel& level : *path) {
    MountedWidget* at = controller_entry(c, level.id);
    for (std::size_t j = 0; j < keys.size(); ++j) {
      take_drawing(at->subtree_scene.fragments[level.at[j]], e->widget_scene.fragments[j]);
    }
  }
  const PathLevel& top = path->back();
  const std::vector<std::int64_t>* batches = root_batches(c, top.id);
  const MountedWidget* root = controller_entry(c, top.id);
  if (!batches || batches->size() != root->subtree_scene.fragments.size()) return false;
  bool placed = true;
  for (std::size_t j = 0; j < keys.size(); ++j) {
    const std::int64_t b = (*batches)[top.at[j]];
    const DrawFragment& f = root->subtree_scene.fragments[top.at[j]];
    if (b == kFragmentCulled) continue;  // its clip, which the step keeps, leaves nothing of it
    if (b < 0 || static_cast<std::size_t>(b) >= c.scene.batches.size()) {
      placed = false;
      continue;
    }
    if (take_drawing(c.scene.batches[static_cast<std::size_t>(b)], f, recount)) {
      patched.push_back(static_cast<std::size_t>(b));
      ++c.batches_patched;
    } else {
      placed = false;
    }
  }
  return placed;
}

}  // namespace

void controller_repaint_step(VantrelController& c, WidgetId id) { controller_invalidate(c, id); }

bool controller_patch_paint_steps(VantrelController& c) {
  std::vector<WidgetId> steps = std::exchange(c.paint_steps, {});
  if (steps.empty() || !c.scene_dirty || c.layout_dirty || c.ui_debug ||
      c.scene_generation != c.paint_step_generation) {
    return false;
  }
  std::sort(steps.begin(), steps.end());
  steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
  // Every mark in the table must be one of these steps' own: their drawings
  // and the subtree scenes above them. Anything else shown is a change of
  // its own; a hidden widget keeps its marks until it is shown, which is a
  // change of the scene's generation.
  std::unordered_set<WidgetId> paths;
  for (WidgetId id : steps) {
    for (std::optional<WidgetId> at = id; at;) {
      const MountedWidget* e = controller_entry(c, *at);
      if (!e) return false;
      if (!paths.insert(*at).second) break;
      at = e->parent;
    }
  }
  for (const MountedWidget& e : c.entries) {
    const bool other = (e.widget_scene_dirty && !std::binary_search(steps.begin(), steps.end(), e.id)) ||
                       (e.subtree_scene_dirty && !paths.contains(e.id));
    if (other && controller_shown_chain(c, e.id)) return false;
  }
  bool current = true, recount = false;
  std::vector<std::size_t> patched;
  for (WidgetId id : steps) current = patch_step(c, id, recount, patched) && current;
  if (!current) return false;
  if (recount) visual_scene_recount(c.scene);
  ++c.scene.patch_serial;
  c.scene.patched = std::move(patched);
  for (WidgetId id : paths) controller_entry(c, id)->subtree_scene_dirty = false;
  if (c.metrics) ++c.activity.scene_patches;
  c.scene_dirty = false;
  c.built_generation = c.scene_generation;
  return true;
}

}  // namespace qim::vantrel_controller
