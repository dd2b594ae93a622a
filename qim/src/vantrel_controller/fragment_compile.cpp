/*
 * Turns what a dirty widget draws into scene nodes and keyed fragments, reusing retained layers
 * between renders. controller_refresh_widget_scene lets the widget render, then hands the list to
 * compile_display_list, which pushes a node, then the list's own fragment, then recurses into the
 * nested layers with an origin and clips derived for each. One FragmentKeySource goes by reference
 * through that recursion, so keys follow the order of the walk. Retained layers are compiled
 * around a zero origin, kept in the controller's layer_cache and merged in under a translation;
 * the refresh ends by dropping those it did not meet.
 */
#include "vantrel_controller/fragment_compile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "vantrel_controller/clip_math.h"
#include "vantrel_controller/scene_merge.h"
#include "base/siphash.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_controller {
namespace {

using vantrel_widgets::DisplayList;
using vantrel_widgets::LayerPrimitive;

// Appends the low `bytes` bytes of v, lowest first, so the digests do not depend on the machine's
// byte order. For v = 0x0102 and bytes = 4 it appends 02 01 00 00.
void put_le(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Counts reserved capacity, not used size, plus the payload of each text. A nested layer counts
// here only as an array entry; its list is counted when compile_display_list recurses into it.
std::uint64_t list_bytes(const DisplayList& l) {
  using namespace vantrel_widgets;
  std::uint64_t b = l.vertices.capacity() * kVertexBytes + l.indices.capacity() * kIndexBytes +
                    l.images.capacity() * kImageBytes + l.boxes.capacity() * kBoxBytes + l.layers.capacity() * kLayerBytes;
  for (const auto& t : l.texts) b += t.payload_bytes();
  return b;
}

ClipRecord rect_clip(const vantrel_widgets::Rect& r) { return ClipRecord::rect(r.x, r.y, r.width, r.height); }

// "C ∩ R, or R when C is none"; none when the intersection is empty.
std::optional<ClipRecord> narrow(const ClipRecord& c, const ClipRecord& r) {
  if (!c.present()) return r;
  return intersect_clips(c, r);
}

// Places a retained layer, compiling its list only when the cache has no usable entry. The cached
// scene does not know where the layer sits: the position goes into the translation, so a moved
// layer costs a merge but no compile. A source without a list still gets its node.
void compile_retained_layer(VantrelController& c, std::uint64_t widget, const vantrel_widgets::RetainedSource& source,
                            std::uint64_t layer_version, std::string_view type_name, std::uint8_t klass,
                            std::array<float, 2> origin, const ClipRecord& clip, std::int32_t z, std::size_t parent,
                            RetainedScene& target) {
  const LayerCacheKey cache_key{widget, source.identity};
  RetainedLayerEntry entry;
  bool reused = false;
  // The entry leaves the map even when it cannot be reused. The compile below may place retained
  // layers of its own and so change the map, which is why the entry is held locally and put back
  // at the end.
  if (auto it = c.layer_cache.find(cache_key); it != c.layer_cache.end()) {
    // Fragments carry pixel positions worked out from the viewport, so another size or scale rules
    // the entry out. The version is not compared: the identity alone stands for the content, so
    // changed content needs a new identity to be compiled again.
    if (it->second.width == c.viewport.width && it->second.height == c.viewport.height &&
        it->second.scale == c.viewport.scale) {
      entry = std::move(it->second);
      reused = true;
    }
    c.layer_cache.erase(it);
  }
  if (!reused) {
    // Numbering restarts at 0 for the layer, and its identity goes into the digest, which keeps
    // its first fragment's key apart from that of the widget's own first fragment.
    FragmentKeySource keys{true, source.identity, c.instance, widget, layer_version, layer_version, 0};
    CompileContext inner;
    DisplayList copy = source.list ? vantrel_widgets::display_list_clone(*source.list) : DisplayList{};
    compile_display_list(c, widget, type_name, klass, std::move(copy), inner, keys, entry.scene);
  }
  SceneNode node;
  node.parent = parent;
  node.translation_key = TranslationKey::retained(widget, source.identity);
  if (entry.scene.root && *entry.scene.root < entry.scene.nodes.size()) {
    node.rect = entry.scene.nodes[*entry.scene.root].rect.moved(entry.scene.offset[0], entry.scene.offset[1]);
  }
  node.fragment_start = target.fragments.size();
  node.z = z;
  const std::size_t layer_node = retained_scene_push_node(target, node);
  // The offset in viewport units, then in pixels with y turned downwards. In an 800 by 600
  // viewport, an origin of (0.5, -0.5) gives (200, 150). Unlike a fragment's origin it is a
  // distance, so no 1 is added before scaling.
  target.translations[node.translation_key] = {origin[0], origin[1], origin[0] * 0.5f * c.viewport.width,
                                               -origin[1] * 0.5f * c.viewport.height};
  MergeContext ctx;
  ctx.parent = layer_node;
  ctx.z_floor = z;
  ctx.clip = clip;
  ctx.under_translation = true;
  controller_count_merge(c, retained_scene_merge(target, entry.scene, ctx));
  // A reused entry is stamped too; otherwise the pruning at the end of the refresh would drop a
  // layer that is still in use.
  entry.version = layer_version;
  entry.width = c.viewport.width;
  entry.height = c.viewport.height;
  entry.scale = c.viewport.scale;
  c.layer_cache[cache_key] = std::move(entry);
}

}  // namespace

// Digests instance, widget and the fragment's number; the version is left out, so the nth fragment
// keeps its key from one render to the next. For a retained layer that digest is hashed again with
// a label and the layer's identity.
std::uint64_t next_fragment_key(FragmentKeySource& s) {
  const std::uint32_t n = s.counter;
  // The counter stops at its maximum instead of wrapping round to 0.
  if (s.counter != std::numeric_limits<std::uint32_t>::max()) ++s.counter;
  std::vector<std::uint8_t> bytes;
  put_le(bytes, s.instance, 8);
  put_le(bytes, s.widget, 8);
  put_le(bytes, n, 4);
  const std::uint64_t first = siphash13(bytes);
  if (!s.retained) return first;
  // The - 1 leaves out the literal's terminating zero, so 13 label bytes, the 0xFF separator and
  // two 8-byte numbers make 30 bytes to hash.
  std::vector<std::uint8_t> r(std::begin("draw-fragment"), std::end("draw-fragment") - 1);
  r.push_back(0xFF);
  put_le(r, first, 8);
  put_le(r, s.layer_identity, 8);
  return siphash13(r);
}

void compile_display_list(VantrelController& c, std::uint64_t widget, std::string_view type_name,
                          std::uint8_t klass, DisplayList&& list, const CompileContext& ctx, FragmentKeySource& keys,
                          RetainedScene& target) {
  // type_name and klass are handed down the recursion for these counters alone; they have no
  // effect on the scene.
  if (c.metrics && !list.draws_nothing()) {
    const std::uint64_t bytes = list_bytes(list);
    c.activity.scene_input.add(bytes);
    auto& w = c.activity.scene_input_widgets[std::string(type_name)];
    w.add(bytes);
    c.activity.scene_input_classes[klass].add(bytes);
    if (!list.layers.empty()) c.activity.traversal.add(list.layers.capacity() * vantrel_widgets::kLayerBytes);
  }
  vantrel_widgets::Rect node_rect = ctx.node_rect;
  // The overflow is relative to the list's origin, so it is moved before it widens the node's
  // rectangle.
  if (list.overflow) node_rect = vantrel_widgets::rect_union(node_rect, list.overflow->moved(ctx.origin[0], ctx.origin[1]));

  SceneNode node;
  node.parent = ctx.parent;
  node.translation_key = ctx.key;
  node.rect = node_rect;
  node.fragment_start = target.fragments.size();
  node.clip = ctx.clip;
  node.z = ctx.z;
  node.layer_flag = ctx.isolate ? 1 : list.has_overflow;
  node.clip_mode = ctx.clip_mode;
  // The node is kept as an index because the recursion below pushes more nodes. It must exist
  // before the fragment and the nested layers, which attach to it.
  const std::size_t me = retained_scene_push_node(target, node);

  // Vertices alone do not count as drawing: without indices no triangle uses them. A list that
  // only holds layers gets a node but takes no key.
  if (!list.indices.empty() || !list.images.empty() || !list.boxes.empty() || !list.texts.empty()) {
    DrawFragment f;
    f.fragment_key = next_fragment_key(keys);
    f.images = std::make_shared<const std::vector<ImagePrimitive>>(std::move(list.images));
    f.rounded_rects = std::make_shared<const std::vector<BoxPrimitive>>(std::move(list.boxes));
    f.text_runs = std::make_shared<const std::vector<TextPrimitive>>(std::move(list.texts));
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = std::move(list.vertices);
    mesh->indices = std::move(list.indices);
    f.mesh = std::move(mesh);
    f.source_version = keys.version;
    const float x = ctx.origin[0], y = ctx.origin[1];
    // Maps the range -1 to 1, with y upwards, to pixels with y downwards. In an 800 by 600
    // viewport, (-1, 1) becomes (0, 0) and (0, 0) becomes (400, 300).
    f.origin = {x, y, (x + 1.0f) * 0.5f * c.viewport.width, (1.0f - y) * 0.5f * c.viewport.height};
    f.z = ctx.z;
    f.clip = ClipRecord::none();
    f.outer_clip = ctx.outer_clip;
    f.inner_clip = ctx.inner_clip;
    f.clip_mode = ctx.clip_mode;
    f.layer_flag = target.nodes[me].layer_flag;
    const std::size_t before_cap = target.fragments.capacity();
    // A fragment that its clip leaves empty is not drawn at all; its key was
    // taken all the same, so the keys of the fragments after it stay stable.
    const bool visible = !ctx.clip.present() || clip_fragment_in_place(f, ctx.clip);
    if (visible) {
      if (c.metrics) {
        c.activity.flatten.add(fragment_payload_bytes(f) + (target.fragments.capacity() - before_cap) * 256);
      }
      retained_scene_push_fragment(target, me, std::move(f));
    } else {
      draw_fragment_drop(std::move(f));
    }
  }

  for (LayerPrimitive& layer : list.layers) {
    const std::array<float, 2> origin{ctx.origin[0] + layer.rect.x, ctx.origin[1] + layer.rect.y};
    const vantrel_widgets::Rect r{origin[0], origin[1], layer.rect.width, layer.rect.height};
    if (layer.retained) {
      // This list lives in the key source, so it covers the whole recursion of one compile, not
      // just the current list. A retained layer's own compile starts with an empty one.
      auto& placed = keys.placed_retained;
      const std::uint64_t identity = layer.retained->identity;
      if (std::find(placed.begin(), placed.end(), identity) == placed.end()) {
        placed.push_back(identity);
        compile_retained_layer(c, widget, *layer.retained, keys.layer_version, type_name, klass, origin,
                               ctx.outer_clip.present() ? ctx.outer_clip : ctx.clip, ctx.z, me, target);
        continue;
      }
      // A second placement of the same retained content in one render would
      // share the first one's fragment keys and placement translation, and so
      // be drawn on top of it. It is compiled in place instead, with keys of
      // its own and its position in its origin.
      if (!layer.retained->list) continue;
      CompileContext copy;
      copy.node_rect = r;
      copy.origin = origin;
      copy.clip = ctx.clip;
      copy.outer_clip = ctx.outer_clip;
      copy.inner_clip = ctx.inner_clip;
      copy.z = ctx.z;
      copy.clip_mode = ctx.clip_mode;
      copy.parent = me;
      compile_display_list(c, widget, type_name, klass, vantrel_widgets::display_list_clone(*layer.retained->list),
                           copy, keys, target);
      continue;
    }
    const ClipRecord R = rect_clip(r);
    CompileContext child;
    child.node_rect = r;
    child.origin = origin;
    child.z = ctx.z;
    child.parent = me;
    child.isolate = layer.isolate != 0;
    // An isolated layer gets mode 1 with a clip of 1 and mode 2 with a clip of 0. Any other layer
    // gets 1 when it clips and otherwise inherits the mode around it.
    child.clip_mode = layer.isolate ? static_cast<std::uint8_t>(2 - layer.clip) : (layer.clip ? 1 : ctx.clip_mode);
    const bool clips = layer.clip != 0;
    bool skip = false;
    if (layer.layer_id) {
      if (ctx.outer_clip.present()) {
        child.clip = R;
        child.outer_clip = R;
      } else {
        if (clips) {
          // With a clip spanning x 0 to 0.5 and a layer spanning 0.25 to 1, the child keeps 0.25
          // to 0.5. A layer spanning 0.6 to 1 leaves nothing and is skipped.
          auto n = narrow(ctx.clip, R);
          if (!n) skip = true; else child.clip = *n;
        } else {
          child.clip = ctx.clip;
        }
        // From here down, layers without an id keep this outer clip and narrow only the inner one.
        // If no clip is present at all, the outer clip stays absent and they go on narrowing the
        // plain clip.
        child.outer_clip = child.clip;
      }
      child.inner_clip = ClipRecord::none();
      child.key = keys.retained ? TranslationKey::retained_layer(widget, keys.layer_identity, *layer.layer_id)
                                : TranslationKey::layer(widget, *layer.layer_id);
    } else if (!ctx.outer_clip.present()) {
      if (clips) {
        auto n = narrow(ctx.clip, R);
        if (!n) skip = true; else child.clip = *n;
      } else {
        child.clip = ctx.clip;
      }
      child.outer_clip = ClipRecord::none();
      child.inner_clip = ctx.inner_clip;
    } else {
      // Both clips set by the enclosing layer with an id pass through unchanged; this layer's
      // rectangle may only narrow the inner clip.
      child.clip = ctx.clip;
      child.outer_clip = ctx.outer_clip;
      if (clips) {
        auto n = narrow(ctx.inner_clip, R);
        if (!n) skip = true; else child.inner_clip = *n;
      } else {
        child.inner_clip = ctx.inner_clip;
      }
    }
    if (skip) continue;  // clipped away with everything inside it
    compile_display_list(c, widget, type_name, klass, std::move(layer.list), child, keys, target);
  }
}

void controller_refresh_widget_scene(VantrelController& c, std::uint64_t id) {
  MountedWidget* e = controller_entry(c, id);
  if (!e || !e->widget_scene_dirty) return;
  // The version stops at its maximum. It is stored only once the compile is done, but the retained
  // layers are stamped with it on the way.
  const std::uint64_t v = e->scene_version == std::numeric_limits<std::uint64_t>::max() ? e->scene_version
                                                                                         : e->scene_version + 1;
  const std::string type_name(e->widget->type_name());
  const auto klass = static_cast<std::uint8_t>(e->widget->widget_class());
  DisplayList list;
  e->widget->render(list, e->local_rect(), c.viewport);
  // Rendering runs the widget's own code, so the entry is looked up afresh instead of using the
  // earlier pointer.
  e = controller_entry(c, id);
  if (!e) return;
  if (c.metrics) {
    std::uint64_t old = 0;
    for (const auto& f : e->widget_scene.fragments) old += fragment_payload_bytes(f);
    if (old) c.activity.cache_replace.add(old);
  }
  RetainedScene scene = std::move(e->widget_scene);
  e->widget_scene = widget_scene_cache_new();
  retained_scene_clear(scene);
  CompileContext ctx;
  ctx.node_rect = e->arranged_rect;
  // The widget rendered into its local rectangle; this origin puts the result at its arranged
  // place. Accumulated offsets play no part here.
  ctx.origin = {e->arranged_rect.x, e->arranged_rect.y};
  ctx.z = e->layout_props.z;
  FragmentKeySource keys{false, 0, c.instance, id, v, v, 0};
  compile_display_list(c, id, type_name, klass, std::move(list), ctx, keys, scene);
  // If the widget is gone by now, the compiled scene is discarded. The dirty flag is cleared only
  // together with storing the new scene.
  if (MountedWidget* after = controller_entry(c, id)) {
    after->next_deadline = after->widget->next_deadline();
    after->scene_version = v;
    after->widget_scene = std::move(scene);
    after->widget_scene_dirty = false;
  }
  // Retained layers not met in this render do not survive it.
  std::erase_if(c.layer_cache, [id, v](const auto& kv) { return kv.first.widget == id && kv.second.version != v; });
}

}  // namespace qim::vantrel_controller
