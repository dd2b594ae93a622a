/*
 * Copies one retained scene into another, moving it by the source's offset and applying a parent
 * node, z floor, clip and opacity. Nodes are mapped first and fragments second, so a fragment
 * follows its node to the new index or vanishes with it. Clipping either narrows a clip at once
 * or, below a translation, is kept as a separate outer clip. The growth figures a merge returns
 * can be passed on to the activity record.
 */
#include "vantrel_controller/scene_merge.h"

#include <algorithm>

#include "base/fatal.h"
#include "vantrel_controller/clip_math.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_controller {
namespace {

std::uint64_t growth(std::size_t before, std::size_t after) { return after > before ? after - before : 0; }

}  // namespace

// Both ways to fail come before any write. The outer clip is only tested against the context and
// never narrowed here.
bool clip_fragment_in_place(DrawFragment& f, const ClipRecord& context) {
  if (f.outer_clip.present() && !intersect_clips(f.outer_clip, context)) return false;
  if (!f.clip.present()) {
    f.clip = context;
    return true;
  }
  auto c = intersect_clips(f.clip, context);
  if (!c) return false;
  f.clip = *c;
  return true;
}

std::optional<DrawFragment> draw_fragment_clip(const DrawFragment& f, const ClipRecord& context) {
  DrawFragment out = f;
  if (!clip_fragment_in_place(out, context)) return std::nullopt;
  return out;
}

MergeCounts retained_scene_merge(RetainedScene& target, const RetainedScene& source, const MergeContext& ctx) {
  // A source without nodes adds nothing, not even its translations.
  if (source.nodes.empty()) return {};
  const std::size_t nodes_before = target.nodes.size(), node_cap_before = target.nodes.capacity();
  const std::size_t frags_before = target.fragments.size(), frag_cap_before = target.fragments.capacity();
  const float ox = source.offset[0], oy = source.offset[1];

  // A key the target already holds keeps its own offset.
  for (const auto& [key, offset] : source.translations) target.translations.try_emplace(key, offset);

  std::optional<std::size_t> attach = ctx.parent;
  if (ctx.wrapper_key.present()) {
    SceneNode wrapper;
    wrapper.parent = ctx.parent;
    wrapper.translation_key = ctx.wrapper_key;
    if (source.root && *source.root < source.nodes.size()) {
      wrapper.rect = source.nodes[*source.root].rect.moved(ox, oy);
    }
    // Read before the source's nodes and fragments are appended, so it marks where this merge
    // starts.
    wrapper.fragment_start = target.fragments.size();
    wrapper.clip = ctx.clip;
    wrapper.z = ctx.z_floor.value_or(0);
    attach = retained_scene_push_node(target, wrapper);
  }

  const std::size_t n = source.nodes.size();
  std::vector<std::optional<std::size_t>> mapped(n);
  // True for a node that carries a translation key or lies below one that does. The keyed node
  // itself still takes the context clip; its descendants don't, since their content can move under
  // that clip.
  std::vector<bool> covered(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    const SceneNode& src = source.nodes[i];
    const bool has_parent = src.parent.has_value();
    // A parent must come before its children in the array: an unmapped parent drops the child, and
    // so on down.
    if (has_parent && (*src.parent >= n || !mapped[*src.parent])) continue;  // drops the subtree
    const bool parent_covered = has_parent && covered[*src.parent];
    covered[i] = parent_covered || src.translation_key.present();
    const bool separate = parent_covered || ctx.under_translation;

    ClipRecord clip = src.clip;
    move_clip(clip, ox, oy);
    if (!clip.present()) {
      if (!separate) clip = ctx.clip;
    } else if (!separate && ctx.clip.present()) {
      auto both = intersect_clips(clip, ctx.clip);
      if (!both) continue;  // nothing of the node is visible: cull it with its subtree
      clip = *both;
    }
    SceneNode node;
    node.parent = has_parent ? mapped[*src.parent] : attach;
    node.translation_key = src.translation_key;
    node.rect = src.rect.moved(ox, oy);
    node.fragment_start = target.fragments.size();
    node.clip = clip;
    // With a floor of 5, z 3 becomes 5 and z 7 stays 7.
    node.z = (ctx.z_floor && src.z < *ctx.z_floor) ? *ctx.z_floor : src.z;
    node.layer_flag = src.layer_flag;
    node.clip_mode = src.clip_mode;
    mapped[i] = retained_scene_push_node(target, node);
  }

  for (std::size_t i = 0; i < n; ++i) {
    if (!mapped[i]) continue;
    const SceneNode& src = source.nodes[i];
    // A range past the end is cut: start 8 and count 5 over 10 fragments copies only 8 and 9.
    const std::uint64_t end = std::min<std::uint64_t>(src.fragment_start + src.fragment_count, source.fragments.size());
    for (std::uint64_t k = src.fragment_start; k < end && src.fragment_count > 0; ++k) {
      DrawFragment f = draw_fragment_clone(source.fragments[k]);
      for (int j = 0; j < 4; ++j) f.origin[j] += source.offset[j];
      move_clip(f.clip, ox, oy);
      move_clip(f.outer_clip, ox, oy);
      move_clip(f.inner_clip, ox, oy);
      if (ctx.z_floor && f.z < *ctx.z_floor) f.z = *ctx.z_floor;
      // Opacities multiply down the tree, so 0.5 under a context of 0.5 gives 0.25.
      f.opacity = std::clamp(f.opacity * ctx.opacity, 0.0f, 1.0f);
      if (ctx.clip.present()) {
        if (ctx.under_translation) {
          const ClipRecord former = f.clip;
          const bool had_split = f.outer_clip.present() || f.inner_clip.present();
          f.clip = ctx.clip;
          f.outer_clip = ctx.clip;
          // A fragment that was not split yet keeps its former clip as the inner one; otherwise
          // overwriting the clip above would lose it.
          f.inner_clip = had_split ? f.inner_clip : former;
        } else {
          if (!clip_fragment_in_place(f, ctx.clip)) {
            draw_fragment_drop(std::move(f));
            continue;
          }
        }
      }
      retained_scene_push_fragment(target, *mapped[i], std::move(f));
    }
  }
  return MergeCounts{growth(nodes_before, target.nodes.size()), growth(node_cap_before, target.nodes.capacity()),
                     growth(frags_before, target.fragments.size()),
                     growth(frag_cap_before, target.fragments.capacity())};
}

// The parent answers in its own coordinates and its arranged position is added: a clip at (4, 6)
// in a parent at (100, 50) lands at (104, 56). A parent without an entry is fatal.
ClipRecord controller_child_clip(VantrelController& c, std::uint64_t parent, std::uint64_t child) {
  MountedWidget* p = controller_entry(c, parent);
  if (!p) fatal("child has a parent widget");
  const Rect r = p->widget->child_clip_rect(p->local_rect(), child, c.viewport);
  return ClipRecord::rect(r.x + p->arranged_rect.x, r.y + p->arranged_rect.y, r.width, r.height);
}

void controller_count_merge(VantrelController& c, const MergeCounts& m) {
  if (!c.metrics) return;
  auto add = [&c](std::uint64_t amount, std::uint64_t size) {
    if (amount) c.activity.subtree.add(amount * size);
  };
  add(m.nodes, 176);
  add(m.node_capacity, 176);
  add(m.fragments, 256);
  add(m.fragment_capacity, 256);
}

}  // namespace qim::vantrel_controller
