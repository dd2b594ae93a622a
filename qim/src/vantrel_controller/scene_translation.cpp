#include "vantrel_controller/scene_translation.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "base/fatal.h"
#include "vantrel_controller/clip_math.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"

namespace qim::vantrel_controller {
namespace {

bool is_zero(std::array<float, 2> d) { return std::fabs(d[0]) <= kEpsilon && std::fabs(d[1]) <= kEpsilon; }

Offset4 four(const VantrelController& c, std::array<float, 2> d) {
  return {d[0], d[1], d[0] * 0.5f * c.viewport.width, -d[1] * 0.5f * c.viewport.height};
}

void add_offset(Offset4& o, const Offset4& d) {
  for (int i = 0; i < 4; ++i) o[i] += d[i];
}

std::vector<WidgetId> ancestors_of(const VantrelController& c, WidgetId id) {
  std::vector<WidgetId> out;
  const MountedWidget* e = controller_entry(c, id);
  std::optional<WidgetId> at = e ? e->parent : std::nullopt;
  while (at) {
    const MountedWidget* a = controller_entry(c, *at);
    if (!a) break;
    out.push_back(*at);
    at = a->parent;
  }
  return out;
}

constexpr std::int64_t kNoFragment = -1, kMixed = -2;

// Per node, the one move that every fragment at or below it belongs to;
// kNoFragment when it has none, kMixed when they differ or one stays put.
// `move_of` gives a fragment's move, or kMixed for a fragment that stays.
template <class MoveOf>
std::vector<std::int64_t> node_moves(const RetainedScene& s, MoveOf move_of) {
  const std::size_t n = s.nodes.size();
  std::vector<std::int64_t> owner(n, kNoFragment);
  auto join = [](std::int64_t& into, std::int64_t x) {
    if (x == kNoFragment || into == kMixed) return;
    into = into == kNoFragment ? x : (into == x ? into : kMixed);
  };
  for (std::size_t i = n; i-- > 0;) {
    const SceneNode& node = s.nodes[i];
    if (node.fragment_count > 0 && node.fragment_start >= s.fragments.size()) {
      fatal("retained scene node points past its fragments");
    }
    const std::uint64_t end = std::min<std::uint64_t>(node.fragment_start + node.fragment_count, s.fragments.size());
    for (std::uint64_t f = node.fragment_start; f < end && node.fragment_count > 0; ++f)
      join(owner[i], move_of(s.fragments[f].fragment_key));
    for (std::size_t child : node.children)
      if (child < n) join(owner[i], owner[child]);
  }
  return owner;
}

// Marks nodes whose fragments (directly or below) all belong to the moved set.
std::vector<bool> moved_nodes(const RetainedScene& s, const FragmentKeySet& keys) {
  const auto owner = node_moves(s, [&](std::uint64_t key) { return keys.count(key) ? 0 : kMixed; });
  std::vector<bool> out(owner.size());
  for (std::size_t i = 0; i < owner.size(); ++i) out[i] = owner[i] == 0;
  return out;
}

void move_node(SceneNode& node, std::array<float, 2> d) {
  node.rect = node.rect.moved(d[0], d[1]);
  move_clip(node.clip, d[0], d[1]);
}

// A fragment's clip levels are copies of the clips of the keyed nodes above
// it (a text field's own scrolling part, say). Once those nodes moved, the
// copies are taken again from them: a stale copy would clip the moved
// content where it stood before and hide it.
void relink_moved_fragments(RetainedScene& s, const FragmentKeySet& keys) {
  if (s.fragment_clip_levels.empty()) return;
  for (std::size_t i = 0; i < s.nodes.size(); ++i) {
    const SceneNode& node = s.nodes[i];
    if (node.fragment_count == 0) continue;
    const std::uint64_t end = std::min<std::uint64_t>(node.fragment_start + node.fragment_count, s.fragments.size());
    for (std::uint64_t f = node.fragment_start; f < end; ++f) {
      const std::uint64_t key = s.fragments[f].fragment_key;
      if (keys.count(key) && s.fragment_clip_levels.count(key)) retained_scene_relink_fragment(s, i, key);
    }
  }
}

// Widgets that track their position hear where a move that needed no layout
// put them; the subtree summary keeps the walk off branches without any.
void tell_tracking(VantrelController& c, WidgetId id) {
  const MountedWidget* e = controller_entry(c, id);
  if (!e || !e->tracks_in_subtree) return;
  if (e->tracks_position) {
    if (auto bounds = controller_widget_bounds(c, id)) controller_widget(c, id)->on_arranged(*bounds, c.viewport);
  }
  const std::vector<WidgetId> children = controller_entry(c, id)->children;
  for (WidgetId child : children) tell_tracking(c, child);
}

void tell_tracking_below(VantrelController& c, WidgetId id, std::optional<WidgetId> except) {
  const MountedWidget* e = controller_entry(c, id);
  if (!e || !e->tracks_in_subtree) return;
  const std::vector<WidgetId> children = e->children;
  for (WidgetId child : children) {
    if (child != except) tell_tracking(c, child);
  }
}

void scene_keys(const RetainedScene& s, FragmentKeySet& out) {
  for (const auto& f : s.fragments) out.insert(f.fragment_key);
}

}  // namespace

FragmentKeySet controller_translate_subtree_layout(VantrelController& c, WidgetId id, std::array<float, 2> d) {
  if (c.metrics) ++c.activity.cached_translate;
  std::vector<WidgetId> list{id};
  controller_collect_subtree(c, id, list);
  if (c.metrics) c.activity.traversal.add(list.capacity() * 8);
  FragmentKeySet keys;
  for (WidgetId x : list) {
    if (const MountedWidget* e = controller_entry(c, x)) scene_keys(e->widget_scene, keys);
  }
  const Offset4 d4 = four(c, d);
  for (WidgetId x : list) {
    MountedWidget* e = controller_entry(c, x);
    if (!e) continue;
    e->arranged_rect = e->arranged_rect.moved(d[0], d[1]);
    e->widget->on_arranged(e->arranged_rect, c.viewport);
    if (!is_zero(d)) {
      add_offset(e->widget_scene.offset, d4);
      add_offset(e->subtree_scene.offset, d4);
      // The composed scene's fragments now sit where they were before the
      // move, the offset carrying them the rest of the way; a splice would
      // set the offset back to the widget's own moves and leave its unchanged
      // fragments there. The next refresh composes the subtree anew, which
      // takes each part's offset into its fragments.
      e->composition.valid = false;
    }
  }
  return keys;
}

void visual_scene_translate_subtree(VantrelController& c, WidgetId id, std::array<float, 2> d) {
  const MountedWidget* e = controller_entry(c, id);
  if (!e || !e->parent) {
    // A root has no ancestors' scenes to update.
    if (is_zero(d)) return;
    controller_translate_subtree_layout(c, id, d);
    ++c.scene_generation;
    c.scene_dirty = true;
    return;
  }
  visual_scene_translate_children(c, *e->parent, {ChildMove{id, d}});
}

void visual_scene_translate_children(VantrelController& c, WidgetId parent, const std::vector<ChildMove>& moves) {
  // Which move each moved fragment belongs to.
  std::unordered_map<std::uint64_t, std::size_t> move_of;
  std::vector<Offset4> d4;
  std::vector<std::array<float, 2>> deltas;
  for (const ChildMove& m : moves) {
    if (is_zero(m.delta)) continue;
    const std::size_t index = deltas.size();
    deltas.push_back(m.delta);
    d4.push_back(four(c, m.delta));
    for (std::uint64_t key : controller_translate_subtree_layout(c, m.child, m.delta)) move_of[key] = index;
  }
  if (deltas.empty()) return;
  FragmentKeySet moved;
  for (const auto& [key, index] : move_of) moved.insert(key);
  std::vector<WidgetId> path{parent};
  for (WidgetId a : ancestors_of(c, parent)) path.push_back(a);
  for (WidgetId a : path) {
    MountedWidget* ancestor = controller_entry(c, a);
    if (!ancestor) continue;
    RetainedScene& s = ancestor->subtree_scene;
    for (const auto& [key, index] : move_of) {
      auto it = s.fragment_index.find(key);
      if (it == s.fragment_index.end() || it->second >= s.fragments.size()) continue;
      DrawFragment& f = s.fragments[it->second];
      const std::array<float, 2>& d = deltas[index];
      add_offset(f.origin, d4[index]);
      move_clip(f.clip, d[0], d[1]);
      move_clip(f.outer_clip, d[0], d[1]);
      move_clip(f.inner_clip, d[0], d[1]);
    }
    // A node moves with a move when every fragment at or below it belongs to that move.
    const auto owner = node_moves(s, [&](std::uint64_t key) {
      auto found = move_of.find(key);
      return found == move_of.end() ? kMixed : static_cast<std::int64_t>(found->second);
    });
    const std::size_t n = owner.size();
    for (std::size_t i = 0; i < n; ++i)
      if (owner[i] >= 0 && s.root != i) move_node(s.nodes[i], deltas[static_cast<std::size_t>(owner[i])]);
    relink_moved_fragments(s, moved);
  }
  ++c.scene_generation;
  c.scene_dirty = true;
}

void controller_log_translation(VantrelController& c, const TranslationKey& key, std::array<float, 2> delta) {
  if (!c.translation_log.empty() && c.translation_log.back().generation == c.scene_generation) {
    ++c.scene_generation;
    if (c.translation_log.size() >= kTranslationLogCapacity) c.translation_log.pop_front();
  } else {
    // Some other change came in between: the log no longer covers everything
    // since the renderer's last frame, so it starts over.
    c.translation_log.clear();
    ++c.scene_generation;
  }
  c.scene_dirty = true;
  c.translation_log.push_back(TranslationRecord{key, c.scene_generation, delta});
}

bool controller_scroll_translate(VantrelController& c, WidgetId id, const vantrel_widgets::ContentShift& shift) {
  const std::array<float, 2> d{shift.dx, shift.dy};
  if (is_zero(d)) return false;
  const Offset4 d4 = four(c, d);
  MountedWidget* w = controller_entry(c, id);
  const TranslationKey key = TranslationKey::children(id);

  if (w && !w->children.empty() && !w->focusable_in_subtree && w->widget->pinned_child() == shift.pinned_child) {
    std::vector<WidgetId> path{id};
    for (WidgetId a : ancestors_of(c, id)) path.push_back(a);
    bool any = false;
    for (WidgetId x : path) {
      any = retained_scene_add_translation(controller_entry(c, x)->subtree_scene, key, d4[0], d4[1], d4[2], d4[3]) ||
            any;
    }
    if (any) {
      w = controller_entry(c, id);
      w->content_offset[0] += d[0];
      w->content_offset[1] += d[1];
      controller_log_translation(c, key, d);
      tell_tracking_below(c, id, shift.pinned_child);
      return true;
    }
  }

  // Fallback: move each child on its own.
  FragmentKeySet keys;
  bool handled = false;
  const std::vector<WidgetId> children = w ? w->children : std::vector<WidgetId>{};
  for (WidgetId child : children) {
    if (shift.pinned_child && *shift.pinned_child == child) continue;
    MountedWidget* ce = controller_entry(c, child);
    if (!ce) continue;
    handled = true;
    if (ce->focusable_in_subtree) {
      // Focus and caret placement read arranged rectangles, so those must move.
      auto moved = controller_translate_subtree_layout(c, child, d);
      keys.insert(moved.begin(), moved.end());
    } else {
      scene_keys(ce->subtree_scene, keys);
      ce->own_translation[0] += d[0];
      ce->own_translation[1] += d[1];
      add_offset(ce->subtree_scene.offset, d4);
      const Rect r = ce->arranged_rect.moved(ce->own_translation[0], ce->own_translation[1]);
      ce->widget->on_arranged(r, c.viewport);
      tell_tracking_below(c, child, std::nullopt);
    }
  }
  if (!keys.empty()) {
    std::vector<WidgetId> path{id};
    for (WidgetId a : ancestors_of(c, id)) path.push_back(a);
    for (WidgetId x : path) {
      MountedWidget* e = controller_entry(c, x);
      if (!e) continue;
      RetainedScene& s = e->subtree_scene;
      for (auto& f : s.fragments) {
        if (!keys.count(f.fragment_key)) continue;
        add_offset(f.origin, d4);
        move_clip(f.inner_clip, d[0], d[1]);
        if (f.outer_clip.present()) {
          if (f.inner_clip.present()) {
            auto both = intersect_clips(f.outer_clip, f.inner_clip);
            // Scrolled out of its viewport: an empty clip culls it; dropping
            // the clip would draw it over everything around the viewport.
            f.clip = both ? *both : ClipRecord::rect(f.outer_clip.centre[0], f.outer_clip.centre[1], 0.0f, 0.0f);
          } else {
            f.clip = f.outer_clip;
          }
        }
      }
      if (s.nodes.empty()) continue;
      const auto moved = moved_nodes(s, keys);
      for (std::size_t i = 0; i < s.nodes.size(); ++i) {
        if (!moved[i]) continue;
        bool under_key = false;
        for (auto p = s.nodes[i].parent; p && *p < s.nodes.size(); p = s.nodes[*p].parent) {
          if (s.nodes[*p].translation_key == key) {
            under_key = true;
            break;
          }
        }
        if (under_key) move_node(s.nodes[i], d);
      }
      relink_moved_fragments(s, keys);
    }
  }
  if (handled) {
    ++c.scene_generation;
    c.scene_dirty = true;
  }
  return handled;
}

}  // namespace qim::vantrel_controller
