/*
 * Turns the widget tree into the flat batch list of a frame in two stages. Each dirty widget first
 * gets a subtree scene, composed from its own drawing and its children's scenes, recursively;
 * where only some children changed, just those are merged again. controller_build_scene then walks
 * the roots, adds up each fragment's offsets, cuts its clips to the root and pushes a batch. Dirty
 * flags on the widgets and on the controller decide what is done again, and the composition record
 * kept with a subtree scene tells whether it can be updated in place.
 */
#include "vantrel_controller/scene_build.h"

#include <cmath>

#include "vantrel_controller/clip_math.h"
#include "vantrel_controller/fragment_compile.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/paint_step.h"
#include "vantrel_controller/scene_merge.h"
#include "vantrel_controller/subtree_composition.h"
#include "vantrel_controller/ui_debug.h"

namespace qim::vantrel_controller {
namespace {

// Walks all the fragments, so the callers run it only while metrics are on.
std::uint64_t scene_bytes(const RetainedScene& s) {
  std::uint64_t b = 0;
  for (const auto& f : s.fragments) b += fragment_payload_bytes(f);
  return b;
}

struct WidgetClip {
  Rect content;  // window coordinates
  std::array<float, 4> radii{};
  bool rounded = false;
  // The rounded shape starts out equal to the rectangle. The two are kept apart because later cuts
  // shrink the rectangle but leave the rounded shape whole.
  ClipRecord record() const {
    ClipRecord c = ClipRecord::rect(content.x, content.y, content.width, content.height);
    if (rounded) {
      c.kind = ClipKind::Rounded;
      c.rounded_centre = c.centre;
      c.rounded_size = c.size;
      c.radii = radii;
    }
    return c;
  }
};

// The widget gives its content rectangle in its own coordinates, and the arranged position moves
// it into place. One radius above zero is enough to make the clip rounded.
WidgetClip widget_clip(VantrelController& c, const MountedWidget& e) {
  const Rect local = e.widget->content_rect(e.local_rect(), c.viewport);
  WidgetClip w;
  w.content = local.moved(e.arranged_rect.x, e.arranged_rect.y);
  w.radii = e.widget->corner_radii(local, c.viewport);
  for (float r : w.radii) w.rounded = w.rounded || r > 0.0f;
  return w;
}

}  // namespace

namespace {

/// One shared empty list for the many batches that move with no clip of their own.
const SharedClipLevels& no_clip_levels() {
  static const SharedClipLevels none = std::make_shared<const std::vector<ClipLevel>>();
  return none;
}

/// The widget's scroll of its children and its own move, applied to its freshly composed scene.
void apply_own_moves(const VantrelController& c, RetainedScene& target, WidgetId id,
                     std::array<float, 2> content_offset, std::array<float, 2> t) {
  // An offset holds the same move twice: as given, and scaled by half the viewport with y
  // reversed. In a viewport of 800 by 600, a move of (0.1, 0.2) is stored with (40, -60). The
  // children's scroll goes to their translation key, the widget's own move to the offset of the
  // whole scene.
  const float W = c.viewport.width, H = c.viewport.height;
  if (std::fabs(content_offset[0]) > kEpsilon || std::fabs(content_offset[1]) > kEpsilon) {
    retained_scene_add_translation(target, TranslationKey::children(id), content_offset[0], content_offset[1],
                                   content_offset[0] * 0.5f * W, -content_offset[1] * 0.5f * H);
  }
  if (std::fabs(t[0]) > kEpsilon || std::fabs(t[1]) > kEpsilon) {
    target.offset[0] += t[0];
    target.offset[1] += t[1];
    target.offset[2] += t[0] * 0.5f * W;
    target.offset[3] += -t[1] * 0.5f * H;
  }
}

/// How the widget merges its children: one context per child, in drawing order.
struct ChildMerge {
  VantrelController& c;
  WidgetId id;
  WidgetClip own_clip;
  bool clips_children, clip_children, translates;
  std::int32_t z;
  float opacity;
  std::optional<WidgetId> pinned;

  // Depends on nothing but the fields, the child and the parent node, so splice_changed_children
  // can compute it again and compare it with the context a child was merged with.
  MergeContext context(WidgetId child, std::optional<std::size_t> parent) const {
    MergeContext ctx;
    ctx.parent = parent;
    ctx.z_floor = z;
    ctx.opacity = opacity;
    if (clip_children) ctx.clip = clips_children ? controller_child_clip(c, id, child) : own_clip.record();
    // A pinned child gets no key, so it stays in place while its siblings scroll.
    if (translates && pinned != std::optional<WidgetId>(child)) {
      ctx.wrapper_key = TranslationKey::children(id);
      ctx.under_translation = true;
    }
    return ctx;
  }
};

/// Re-merges only the children whose subtree changed into the widget's
/// composed scene. False when the composition cannot be kept (its own scene,
/// its children or how they merge changed); the children refreshed so far stay
/// refreshed, so composing anew does not render them again.
bool splice_changed_children(VantrelController& c, WidgetId id, const std::vector<WidgetId>& children,
                             const MergeContext& own, const ChildMerge& merge) {
  // Cheap checks come first, and the loop below compares every child and context before anything
  // is merged. A new, removed or reordered child, or a changed clip, opacity or z, therefore leads
  // to a full composition.
  MountedWidget* e = controller_entry(c, id);
  if (!e || !e->composition.valid || !(e->composition.own == own) ||
      e->composition.children.size() != children.size()) {
    return false;
  }
  const std::optional<std::size_t> root = e->subtree_scene.root;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const ComposedPart& part = e->composition.children[i];
    if (part.child != children[i] || !(part.context == merge.context(children[i], root))) return false;
  }
  for (std::size_t i = 0; i < children.size(); ++i) {
    const MountedWidget* ce = controller_entry(c, children[i]);
    if (!ce) return false;
    if (!ce->subtree_scene_dirty) continue;
    controller_refresh_subtree_scene(c, children[i]);
    // Refreshing the child runs its whole subtree, so both entries are looked up again before they
    // are used.
    ce = controller_entry(c, children[i]);
    e = controller_entry(c, id);
    if (!ce || !e) return false;
    MergeCounts counts;
    if (!retained_scene_splice(e->subtree_scene, e->composition.children[i], ce->subtree_scene, counts)) return false;
    controller_count_merge(c, counts);
  }
  return true;
}

}  // namespace

// Takes one of four ways: a clean subtree returns at once, a hidden one is emptied, one where only
// children changed is spliced, and any other is composed from the start. Children are refreshed
// through the same function, so each finishes its own scene before it is merged here.
void controller_refresh_subtree_scene(VantrelController& c, WidgetId id) {
  MountedWidget* e = controller_entry(c, id);
  // A clean subtree keeps its scene; nothing of it is read or copied.
  if (!e || !e->subtree_scene_dirty) return;
  const std::vector<WidgetId> children = e->children;
  const std::array<float, 2> content_offset = e->content_offset;
  if (c.metrics && !children.empty()) c.activity.traversal.add(children.size() * 8);

  // A hidden widget counts as clean with an empty scene. Its children are not visited and keep
  // their own dirty flags for when it is shown again.
  if (!e->visible || !e->layout_visible) {
    if (c.metrics) {
      if (auto b = scene_bytes(e->subtree_scene)) c.activity.cache_replace.add(b);
    }
    retained_scene_clear(e->subtree_scene);
    e->composition = {};
    e->subtree_scene_dirty = false;
    return;
  }

  const ChildMerge merge{c,
                         id,
                         widget_clip(c, *e),
                         e->widget->clips_children(),
                         e->layout_props.clip_children != 0,
                         e->widget->translates_children(),
                         e->layout_props.z,
                         e->opacity,
                         e->widget->pinned_child()};
  MergeContext own;
  own.opacity = merge.opacity;

  // The own scene comes first in the composition; when it is rendered anew
  // everything after it may move, so the whole subtree is composed again.
  const bool own_changed = e->widget_scene_dirty;
  // own_changed is read above this call, since the refresh brings the widget's drawing up to date
  // and the flag may not survive it.
  controller_refresh_widget_scene(c, id);
  if (!own_changed && splice_changed_children(c, id, children, own, merge)) {
    if (!(e = controller_entry(c, id))) return;
    // The scroll offsets are set again as a full composition sets them; a
    // layout may have reset them since.
    e->subtree_scene.translations.erase(TranslationKey::children(id));
    e->subtree_scene.offset = {};
    apply_own_moves(c, e->subtree_scene, id, content_offset, e->own_translation);
    e->subtree_scene_dirty = false;
    return;
  }
  e = controller_entry(c, id);
  if (!e) return;
  if (c.metrics) {
    if (auto b = scene_bytes(e->subtree_scene)) c.activity.cache_replace.add(b);
  }
  // The old scene is taken out and emptied rather than replaced, which reuses its storage. Until
  // the end the widget holds an empty scene, and the work goes on in a local that stays valid
  // whatever happens to the entry.
  RetainedScene target = std::move(e->subtree_scene);
  e->subtree_scene = widget_scene_cache_new();
  e->composition = {};
  retained_scene_clear(target);

  SubtreeComposition composition;
  composition.own = own;
  // The own drawing goes in first, so it lies under the children and target.root is known when
  // their contexts are made.
  controller_count_merge(c, retained_scene_merge(target, e->widget_scene, own));

  for (WidgetId child : children) {
    controller_refresh_subtree_scene(c, child);
    const MountedWidget* ce = controller_entry(c, child);
    if (!ce) continue;
    ComposedPart part;
    part.child = child;
    part.context = merge.context(child, target.root);
    // The ranges record where the child's part lies, so that a later splice can find it. If the
    // target grows from 3 nodes to 7 during the merge, the part starts at 3 and counts 4.
    part.node_start = target.nodes.size();
    part.fragment_start = target.fragments.size();
    part.translation_count = ce->subtree_scene.translations.size();
    controller_count_merge(c, retained_scene_merge(target, ce->subtree_scene, part.context));
    part.node_count = target.nodes.size() - part.node_start;
    part.fragment_count = target.fragments.size() - part.fragment_start;
    composition.children.push_back(std::move(part));
  }
  // A child that went away while composing leaves a list that no longer matches.
  composition.valid = composition.children.size() == children.size();

  e = controller_entry(c, id);
  if (!e) return;  // the composed scene is released with `target`
  apply_own_moves(c, target, id, content_offset, e->own_translation);
  e->subtree_scene = std::move(target);
  e->composition = std::move(composition);
  e->subtree_scene_dirty = false;
}

// Layout comes first, then the attempt to patch the scene in place, and only then a full build.
// The reference returned is to c.scene itself, so a later build changes what it shows.
const VisualScene& controller_build_scene(VantrelController& c) {
  controller_ensure_layout_if_dirty(c);
  if (c.scene_dirty && !controller_patch_paint_steps(c)) {
    if (c.metrics) ++c.activity.scene_rebuilds;
    // Built aside and moved into place at the end; until then c.scene is still the old one, whose
    // sizes serve the reservations.
    VisualScene next;
    std::vector<std::pair<WidgetId, std::vector<std::int64_t>>> root_batches;
    // Most frames draw about as many batches as the last one.
    next.batches.reserve(c.scene.batches.size());
    next.ranges.reserve(c.scene.ranges.size());
    const std::vector<WidgetId> roots = c.roots;
    for (WidgetId root : roots) {
      MountedWidget* e = controller_entry(c, root);
      if (!e) continue;
      const WidgetClip rc = widget_clip(c, *e);
      if (!e->visible || !e->layout_visible) continue;
      controller_refresh_subtree_scene(c, root);
      e = controller_entry(c, root);
      if (!e) continue;
      const RetainedScene& s = e->subtree_scene;

      ClipRecord bounds;
      // Without clipping, the bounds are the drawn rectangle of the scene's root node, moved by
      // the scene's own offset. The arranged rectangle is used when there is no such node.
      if (e->layout_props.clip_children) {
        bounds = rc.record();
      } else {
        Rect b = e->arranged_rect;
        if (s.root && *s.root < s.nodes.size()) b = s.nodes[*s.root].rect.moved(s.offset[0], s.offset[1]);
        bounds = ClipRecord::rect(b.x, b.y, b.width, b.height);
      }
      const bool root_rounded = bounds.kind == ClipKind::Rounded;
      const float root_area = std::fabs(bounds.size[0] * bounds.size[1]);
      if (s.fragments.empty()) continue;
      const Offset4 T = s.offset;
      // One entry for each fragment, in the same order: the index of its batch, or a mark that it
      // was culled or gave no batch. A root without fragments has no list at all.
      std::vector<std::int64_t>& became = root_batches.emplace_back(root, std::vector<std::int64_t>{}).second;
      became.reserve(s.fragments.size());

      // Clips are intersected with the root bounds; an empty result culls.
      const Corners root_corners = clip_corners(bounds);
      auto bound_clip = [&](const ClipRecord& in) -> std::optional<ClipRecord> {
        // An edge that is not a number takes the root's edge.
        Corners own = clip_corners(in);
        if (std::isnan(own.min_x)) own.min_x = root_corners.min_x;
        if (std::isnan(own.min_y)) own.min_y = root_corners.min_y;
        if (std::isnan(own.max_x)) own.max_x = root_corners.max_x;
        if (std::isnan(own.max_y)) own.max_y = root_corners.max_y;
        // An inner clip from 0 to 100 in a root from 20 to 80 gives centre 50 and size 60. No
        // overlap gives no clip, and the fragment is left out.
        auto r = intersect_corners(own, root_corners);
        if (!r) return std::nullopt;
        ClipRecord out = in;
        out.centre = {(r->min_x + r->max_x) * 0.5f, (r->min_y + r->max_y) * 0.5f};
        out.size = {r->max_x - r->min_x, r->max_y - r->min_y};
        const bool own_round = in.kind == ClipKind::Rounded;
        if (root_rounded) {
          const float own_area = std::fabs(in.rounded_size[0] * in.rounded_size[1]);
          // A clip carries one rounded shape, so when both are rounded the smaller area wins: 40
          // by 20 inside a root of 300 by 200 keeps its own corners. On equal areas the root's are
          // taken.
          if (!(own_round && own_area < root_area)) {
            out.rounded_centre = bounds.rounded_centre;
            out.rounded_size = bounds.rounded_size;
            out.radii = bounds.radii;
          }
          out.kind = ClipKind::Rounded;
        } else {
          out.kind = own_round ? ClipKind::Rounded : ClipKind::Rect;
        }
        return out;
      };

      for (const DrawFragment& f : s.fragments) {
        // S sums the offsets of the translation keys above the fragment, while T is the move of
        // the whole scene. They stay apart because the batch also stores them separately.
        Offset4 S{};
        SharedKeys keys;
        if (auto it = s.fragment_translations.find(f.fragment_key); it != s.fragment_translations.end()) {
          keys = it->second;
          if (!s.translations.empty()) {
            for (const auto& k : *keys) {
              if (auto t = s.translations.find(k); t != s.translations.end()) {
                for (int i = 0; i < 4; ++i) S[i] += t->second[i];
              }
            }
          }
        }
        std::vector<ClipLevel> levels;
        if (auto it = s.fragment_clip_levels.find(f.fragment_key); it != s.fragment_clip_levels.end()) {
          for (const ClipLevel& l : *it->second) {
            ClipLevel r = l;
            if (l.keys && !l.keys->empty() && !s.translations.empty()) {
              for (const auto& k : *l.keys) {
                if (auto t = s.translations.find(k); t != s.translations.end()) {
                  // Only T is added to the level's clip itself; the part that comes from keys
                  // stays in the level's offset.
                  r.offset[0] += t->second[0];
                  r.offset[1] += t->second[1];
                }
              }
            }
            move_clip(r.clip, T[0], T[1]);
            levels.push_back(std::move(r));
          }
        }
        ClipRecord A = f.clip, B = f.outer_clip, C = f.inner_clip;
        move_clip(A, T[0], T[1]);
        move_clip(B, T[0], T[1]);
        move_clip(C, T[0], T[1]);
        // Searches from the outermost level inwards for a clip that no key moves, and lets it
        // replace the fragment's outer clip.
        for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
          if (!it->keys || it->keys->empty()) {
            if (it->clip.present()) B = it->clip;
            break;
          }
        }
        // The outer clip comes first, then the fragment's own, and the root bounds when it has
        // neither.
        const ClipRecord E = B.present() ? B : (A.present() ? A : bounds);
        auto effective = bound_clip(E);
        if (!effective) {
          became.push_back(kFragmentCulled);
          continue;
        }

        SceneBatch batch;
        batch.translation_keys = keys;
        batch.images = f.images;
        batch.rounded_rects = f.rounded_rects;
        batch.text_runs = f.text_runs;
        batch.clip_levels = levels.empty() ? no_clip_levels()
                                           : std::make_shared<const std::vector<ClipLevel>>(std::move(levels));
        batch.fragment_key = f.fragment_key;
        batch.source_version = f.source_version;
        // The scroll part is stored on its own, and origin_ndc leaves it out while origin contains
        // it. With a fragment origin of 0.1, T of 0.2 and S of 0.4, key_offset is 0.4, origin_ndc
        // 0.3 and origin 0.7.
        batch.key_offset = {S[0], S[1]};
        batch.origin_ndc = {f.origin[0] + T[0], f.origin[1] + T[1]};
        for (int i = 0; i < 4; ++i) batch.origin[i] = f.origin[i] + T[i] + S[i];
        batch.mesh = f.mesh;
        batch.z = f.z;
        batch.opacity = f.opacity;
        if (B.present()) {
          auto ob = bound_clip(B);
          batch.outer_clip = ob ? *ob : ClipRecord::none();
        }
        batch.inner_clip = C;
        batch.clip = *effective;
        batch.clip_mode = f.clip_mode;
        batch.layer_flag = f.layer_flag;
        // The push may add nothing; comparing the size before and after tells whether the index is
        // real.
        const std::size_t at = next.batches.size();
        visual_scene_push_batch(next, std::move(batch));
        became.push_back(next.batches.size() > at ? static_cast<std::int64_t>(at) : kFragmentEmpty);
      }
    }
    // Pushed after all the roots, so the overlay's batches belong to no root's list.
    if (c.ui_debug) ui_debug_push_overlay(c, next);
    next.list_serial = visual_scene_new_serial();
    c.batches_flattened += next.batches.size();
    // The scene, the lists of what each fragment became and the generation are replaced together,
    // since the lists hold indices into this very batch list.
    c.scene = std::move(next);
    c.root_batches = std::move(root_batches);
    c.scene_dirty = false;
    c.built_generation = c.scene_generation;
  }
  // Runs on every call, also when the scene was current or was patched in place.
  controller_report_activity(c);
  return c.scene;
}

}  // namespace qim::vantrel_controller
