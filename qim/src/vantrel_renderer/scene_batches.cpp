/*
 * Turns a frame's render items into batches of vertices, indices and text runs, keeping what the
 * last frame built where it can. build pairs items with last frame's batches, by place when unique
 * keys came back in order, otherwise by key. take_over then keeps a batch and moves it through its
 * transform, or has build_into make its geometry again. assign_slots gives batches with equal
 * transforms one shared slot; sync_transforms relies on those slots, adds the current node offsets
 * and uploads entries. Epochs shared with the text and image caches date what is in use, and
 * m_bindings_changed records that buffers were replaced or dropped.
 */
#include "vantrel_renderer/scene_batches.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>

#include "vantrel_renderer/batch_drawing.h"
#include "vantrel_renderer/change_signature.h"
#include "vantrel_renderer/image_assets.h"
#include "vantrel_renderer/runtime_renderer_diagnostics.h"
#include "vantrel_renderer/runtime_renderer_settings.h"
#include "vantrel_renderer/saturating.h"
#include "vantrel_renderer/text_geometry.h"
#include "vantrel_renderer/transform_table.h"

namespace qim::vantrel_renderer {

namespace {

// Both limits are in the bytes gpu_bytes counts. A batch with room for 16,384 vertices and 65,536
// indices takes 917,504 + 131,072 = 1,048,576 bytes and may still be retired; two of them fill the
// pool.
constexpr std::uint64_t kMaxRetiredBatchBytes = 1'048'576;
constexpr std::uint64_t kMaxRetiredPoolBytes = 2'097'152;
// Counted in uploads of one buffer that find it far too large, not in frames: a batch that is kept
// without an upload doesn't come closer to shrinking.
constexpr std::uint32_t kBatchShrinkAfter = 120;

/// Pixel rectangle (left, top, right, bottom) of an NDC rectangle.
Vec4 pixel_rect(Vec2 centre, Vec2 size, float w, float h) {
  // NDC runs from -1 to 1 with y up, pixels from the top left with y down, so the top edge comes
  // from centre plus half the height. On 800 x 600, centre (0, 0) and size (2, 2) give (0, 0, 800,
  // 600).
  return {(centre[0] - size[0] / 2 + 1) * w / 2, (1 - (centre[1] + size[1] / 2)) * h / 2,
          (centre[0] + size[0] / 2 + 1) * w / 2, (1 - (centre[1] - size[1] / 2)) * h / 2};
}

/// How far an item's drawing moved since its batch was built, when moving is
/// all that changed of its geometry: its build offset and its content clip
/// moved alike. A content whose place is given by its own rectangle, not by a
/// translation, changes nothing else when it scrolls, so its batch is kept and
/// moved through its transform like any translated one.
/// The move is given on a grid of 1/64 pixel: each batch's move is the
/// difference of its own sums, and batches that moved together must move by
/// the same amount (the frame's damage copies them as one).
std::optional<Vec2> moved_by(const SceneBatch& batch, const RenderItem& item, float width, float height) {
  // The batch keeps the offset it was built with while it is moved, so the distance is measured
  // from the build each time and rounding doesn't add up over frames.
  const Vec2 d{item.build_offset[0] - batch.build_offset[0], item.build_offset[1] - batch.build_offset[1]};
  if (d == Vec2{}) {
    // Without a move the clips have to be equal outright. A clip that changed alone is baked into
    // the vertices, so the empty result makes take_over rebuild.
    if (batch.content_clip == item.content_clip) return d;
    return std::nullopt;
  }
  auto on_grid = [](float ndc, float pixels) {
    if (!(pixels > 0)) return ndc;
    // On a surface 800 wide a move of 0.0251 is 10.04 pixels, or 642.56 steps; it becomes 643
    // steps, 10.046875 pixels. A side of zero pixels has no grid and would divide by zero, so the
    // value passes unchanged.
    return std::round(ndc * 0.5f * pixels * 64.0f) / 64.0f * 2.0f / pixels;
  };
  const Vec2 snapped{on_grid(d[0], width), on_grid(d[1], height)};
  // Each side sums its own floats: equal to well under a thousandth of a pixel.
  constexpr float kSame = 1e-5f;
  // Compares with the exact move d, not the snapped one: snapping may shift a move by up to 1/128
  // pixel, which on common surface sizes is more than kSame.
  auto moved_alike = [&](const Vec2& before, const Vec2& after) {
    return std::fabs(before[0] + d[0] - after[0]) <= kSame && std::fabs(before[1] + d[1] - after[1]) <= kSame;
  };
  const ContentClip& a = batch.content_clip;
  const ContentClip& b = item.content_clip;
  if (a.kind != b.kind) return std::nullopt;
  switch (a.kind) {
    case ContentClipKind::None: return snapped;
    case ContentClipKind::Rect:
      if (moved_alike(a.centre, b.centre) && a.size == b.size) return snapped;
      return std::nullopt;
    case ContentClipKind::Rounded:
      // The size and radii must match exactly, since a translation can't change them; both the
      // outer rectangle and the rounded one have to have moved by d.
      if (moved_alike(a.centre, b.centre) && a.size == b.size && moved_alike(a.rounded_centre, b.rounded_centre) &&
          a.rounded_size == b.rounded_size && a.radii == b.radii)
        return snapped;
      return std::nullopt;
  }
  return std::nullopt;
}

// Null and an empty list both mean no references and compare equal. The pointer test comes first,
// so lists shared between frames aren't walked.
bool same_refs(const TransformRefs& a, const TransformRefs& b) {
  if (a == b) return true;
  const std::size_t na = a ? a->size() : 0, nb = b ? b->size() : 0;
  if (na != nb) return false;
  return na == 0 || *a == *b;
}

bool same_chain(const ClipChain& a, const ClipChain& b) {
  if (a == b) return true;
  const std::size_t na = a ? a->size() : 0, nb = b ? b->size() : 0;
  if (na != nb) return false;
  for (std::size_t i = 0; i < na; ++i) {
    const ClipLink &x = (*a)[i], &y = (*b)[i];
    if (!(x.translation == y.translation && x.rounded == y.rounded && x.bounds_centre == y.bounds_centre &&
          x.bounds_size == y.bounds_size && same_refs(x.refs, y.refs)))
      return false;
    // The rounded rectangle and radii are compared only for rounded links; both sides have the
    // same flag by now, and a square link's values there play no part.
    if (x.rounded && !(x.clip_centre == y.clip_centre && x.clip_size == y.clip_size && x.radii == y.radii)) return false;
  }
  return true;
}

// Counts the kinds of primitive present, not their number: a mesh with 300 indices and two images
// is 2 runs. Text is counted by the callers.
std::size_t runs_of(std::size_t index_count, const RenderItem& item) {
  return (index_count != 0) + (item.rounded_rects && !item.rounded_rects->empty()) +
         (item.images && !item.images->empty());
}

std::uint64_t even(std::uint64_t n) { return n + (n & 1); }

/// Grows to the next power of two, or shrinks after a long run of far-too-large
/// capacities; true when the buffer was replaced. A replacement that shrank
/// the buffer is added to `shrunk`.
bool size_buffer(gpu::Device& device, std::shared_ptr<gpu::Buffer>& buffer, std::uint64_t& capacity,
                 std::uint32_t& shrinks, std::uint64_t n, bool indices, std::uint64_t& shrunk) {
  // An index buffer holds an even count and at least 2, a vertex buffer at least 1, so an empty
  // batch still gets a real buffer.
  const std::uint64_t need = indices ? std::max<std::uint64_t>(2, even(n)) : std::max<std::uint64_t>(1, n);
  const std::uint64_t target = std::bit_ceil(need);
  const std::uint64_t have = indices ? std::max<std::uint64_t>(2, even(capacity)) : capacity;
  auto replace = [&] {
    // The new buffer starts without the old contents, so the caller has to upload the whole array
    // after a true result, as build_into does.
    if (indices)
      buffer = device.create_buffer({"qim scene indices", (target * 2 + 3) / 4 * 4, gpu::usage::kIndex | gpu::usage::kCopyDst});
    else
      buffer = device.create_buffer({"qim scene vertices", target * sizeof(SceneVertex), gpu::usage::kVertex | gpu::usage::kCopyDst});
    capacity = target;
    shrinks = 0;
    return true;
  };
  if (!buffer || have < need) return replace();
  // Capacities up to 256 are never shrunk, and larger ones only when over four times the target.
  // With room for 1024, 200 entries need 256 and the buffer stays; 128 entries need 128, and the
  // call counts towards shrinking. One call with a fitting size starts the count again.
  if (have < 257 || 4 * target >= have) {
    shrinks = 0;
    return false;
  }
  shrinks = sat_add(shrinks, 1u);
  if (shrinks < kBatchShrinkAfter) return false;
  ++shrunk;
  return replace();
}

std::uint64_t gpu_bytes(const SceneBatch& b) {
  // 56 bytes a vertex and 2 an index, with the same minimums as size_buffer, so a batch with no
  // capacity counts as 56 + 4 = 60 bytes.
  return 56 * std::max<std::uint64_t>(1, b.vertex_capacity) + 2 * std::max<std::uint64_t>(2, even(b.index_capacity));
}

}  // namespace

// Floats are compared by their bits, which keeps equality in step with the hash: 0.0 and -0.0 make
// different keys, while a NaN equals the same NaN and can be found again. Only the fields of the
// form in use are compared.
bool TransformKey::operator==(const TransformKey& o) const {
  if (referenced != o.referenced || links.size() != o.links.size()) return false;
  for (std::size_t i = 0; i < links.size(); ++i)
    if (std::memcmp(links[i].floats.data(), o.links[i].floats.data(), sizeof links[i].floats) != 0 ||
        !same_refs(links[i].refs, o.links[i].refs))
      return false;
  if (!referenced) return std::memcmp(&entry, &o.entry, sizeof entry) == 0;
  return std::memcmp(floats.data(), o.floats.data(), sizeof floats) == 0 &&
         std::memcmp(translation.data(), o.translation.data(), sizeof translation) == 0 && same_refs(refs, o.refs);
}

std::size_t TransformKeyHash::operator()(const TransformKey& k) const {
  // Only the number of links goes into the hash. Keys that differ just in a link's contents share
  // a hash and are told apart by operator==.
  if (!k.referenced)
    return static_cast<std::size_t>(siphash13({reinterpret_cast<const std::uint8_t*>(&k.entry), sizeof k.entry})) ^
           k.links.size();
  std::size_t h = static_cast<std::size_t>(
      siphash13({reinterpret_cast<const std::uint8_t*>(k.floats.data()), sizeof k.floats}));
  h ^= static_cast<std::size_t>(
      siphash13({reinterpret_cast<const std::uint8_t*>(k.translation.data()), sizeof k.translation}));
  // Null and empty references leave the hash alike, as they must, because operator== treats them
  // as equal.
  if (k.refs)
    for (const auto& r : *k.refs) h ^= RetainedNodeKeyHash{}(r) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  h ^= k.links.size() * 0x9e3779b97f4a7c15ull;
  return h;
}

MeshTransform transform_entry(Vec2 t, const ViewportRecord& s, float w, float h) {
  MeshTransform e;
  e.translation_ndc = t;
  // Half the surface size turns an NDC distance into pixels, and y changes sign because pixels run
  // downwards: (0.5, 0.5) on 800 x 600 becomes (200, -150).
  e.geometry_translation_pixels = {t[0] * 0.5f * w, t[1] * -0.5f * h};
  e.clip_translation_pixels = e.geometry_translation_pixels;
  e.viewport_bounds = pixel_rect(s.bounds_centre, s.bounds_size, w, h);
  if (s.rounded & 1u) {
    e.viewport_clip_rect = pixel_rect(s.clip_centre, s.clip_size, w, h);
    e.viewport_clip_radius = s.radii;
  } else {
    // Without rounding the clip is the bounds again, and the radius keeps its default.
    e.viewport_clip_rect = e.viewport_bounds;
  }
  return e;
}

// Drops batches, retired buffers and slots together, since slot numbers in the batches index the
// slot lists. The epochs and m_stamps run on, so a batch built later doesn't get a stamp that was
// handed out before. With no unique keys recorded, the next build goes by key.
void SceneBatches::reset() {
  m_keys_unique = false;
  m_built_in_place = false;
  m_batches.clear();
  m_previous.clear();
  m_retired.clear();
  m_slot_of_key.clear();
  m_base_entries.clear();
  m_slot_refs.clear();
  m_slot_chains.clear();
  m_slots_of_ref.clear();
  m_dirty.clear();
}

namespace {

bool same_bits(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

/// What the transform slots are made of, of one batch.
struct SlotInputs {
  // Copies, not references: take_over overwrites the batch before same_as compares the two.
  Vec2 translation;
  ViewportRecord viewport;
  TransformRefs refs;
  ClipChain clips;
  explicit SlotInputs(const SceneBatch& b)
      : translation(b.translation), viewport(b.effective_viewport), refs(b.transform_refs), clips(b.clips) {}
  bool same_as(const SceneBatch& b) const {
    auto same_viewport = [](const ViewportRecord& x, const ViewportRecord& y) {
      return x.rounded == y.rounded && same_bits(&x.clip_centre, &y.clip_centre, sizeof x.clip_centre) &&
             same_bits(&x.clip_size, &y.clip_size, sizeof x.clip_size) && same_bits(&x.radii, &y.radii, sizeof x.radii) &&
             same_bits(&x.bounds_centre, &y.bounds_centre, sizeof x.bounds_centre) &&
             same_bits(&x.bounds_size, &y.bounds_size, sizeof x.bounds_size);
    };
    // Compares by bits, as TransformKey does, so a difference that would make another key, such as
    // -0.0 for 0.0, is noticed. The chain pointers are tried before the links are walked.
    return same_bits(&translation, &b.translation, sizeof translation) && same_viewport(viewport, b.effective_viewport) &&
           same_refs(refs, b.transform_refs) && (clips == b.clips || same_chain(clips, b.clips));
  }
};

/// What a plan reads of a batch that draws a mesh and nothing else: its
/// place in the draw order, its counts and the box its vertices span.
struct MeshPlanInputs {
  bool mesh_only = false;
  std::int32_t layer = 0;
  std::uint64_t paint_order = 0, group_order = 0;
  // indices includes the one that pads an odd list, while index_count is the number drawn; both
  // are compared.
  std::size_t vertices = 0, indices = 0;
  std::uint32_t index_count = 0;
  // Starts inside out, so the first vertex sets all four sides. With no vertices it stays that
  // way, and two empty meshes compare equal.
  std::array<float, 4> box{INFINITY, INFINITY, -INFINITY, -INFINITY};
  explicit MeshPlanInputs(const SceneBatch& b)
      : mesh_only((!b.rounded_rects || b.rounded_rects->empty()) && (!b.images || b.images->empty()) &&
                  b.text_runs.empty()),
        layer(b.layer),
        paint_order(b.paint_order),
        group_order(b.group_order),
        vertices(b.vertices.size()),
        indices(b.indices.size()),
        index_count(b.index_count) {
    for (const SceneVertex& v : b.vertices) {
      box[0] = std::min(box[0], v.position[0]);
      box[1] = std::min(box[1], v.position[1]);
      box[2] = std::max(box[2], v.position[0]);
      box[3] = std::max(box[3], v.position[1]);
    }
  }
  bool operator==(const MeshPlanInputs& o) const {
    // False as soon as either side draws images, rounded rectangles or text, even if the two are
    // alike: the box and counts say nothing about those.
    return mesh_only && o.mesh_only && layer == o.layer && paint_order == o.paint_order &&
           group_order == o.group_order && vertices == o.vertices && indices == o.indices &&
           index_count == o.index_count && same_bits(box.data(), o.box.data(), sizeof box);
  }
};

bool same_viewport_bits(const ViewportRecord& x, const ViewportRecord& y) {
  return x.rounded == y.rounded && same_bits(&x.clip_centre, &y.clip_centre, sizeof x.clip_centre) &&
         same_bits(&x.clip_size, &y.clip_size, sizeof x.clip_size) && same_bits(&x.radii, &y.radii, sizeof x.radii) &&
         same_bits(&x.bounds_centre, &y.bounds_centre, sizeof x.bounds_centre) &&
         same_bits(&x.bounds_size, &y.bounds_size, sizeof x.bounds_size);
}

/// Whether the item hands the batch exactly what it was built and placed
/// from: its revision, its place and the very same references and clips.
/// Such a batch is kept as it is without a closer look (most of a scene,
/// frame after frame).
bool kept_as_it_was(const SceneBatch& b, const RenderItem& item) {
  // References and clips are compared by pointer alone. Equal lists in new storage give false,
  // which costs only the closer look in take_over. A batch that was moved since its build also
  // fails here, on build_offset, and has its move worked out again each time.
  return b.content_revision == item.content_revision && b.layer == item.layer && b.paint_order == item.paint_order &&
         b.group_order == item.group_order && b.flag == item.flag && b.transform_refs == item.transform_refs &&
         b.clips == item.clips && b.opacity == item.opacity &&
         same_bits(&b.translation, &item.translation, sizeof b.translation) &&
         same_bits(&b.build_offset, &item.build_offset, sizeof b.build_offset) && b.content_clip == item.content_clip &&
         same_viewport_bits(b.viewport, item.viewport) && b.effective_viewport == item.effective_viewport() &&
         same_viewport_bits(b.effective_viewport, item.effective_viewport());
}

/// The item's place in the draw order, its viewports, references and clips.
void take_place(SceneBatch& batch, const RenderItem& item) {
  batch.layer = item.layer;
  batch.paint_order = item.paint_order;
  batch.group_order = item.group_order;
  batch.flag = item.flag;
  batch.viewport = item.viewport;
  batch.effective_viewport = item.effective_viewport();
  batch.transform_refs = item.transform_refs;
  batch.clips = item.clips;
}

}  // namespace

SceneBatches::TakeOver SceneBatches::take_over(SceneBatch& batch, const RenderItem& item, std::uint32_t width,
                                               std::uint32_t height, bool resized, SceneBatchStats& stats,
                                               gpu::Device& device, TextServices& text) {
  const std::optional<Vec2> moved = moved_by(batch, item, float(width), float(height));
  // A resize rebuilds because the vertices carry their clip rectangle in pixels of the old
  // surface. Opacity is multiplied into the vertex colours, so it can't be changed through the
  // transform either; the negated comparison also rebuilds for a NaN.
  const bool rebuild = resized || batch.content_revision != item.content_revision || !moved ||
                       !(batch.opacity == item.opacity);
  if (rebuild) {
    build_into(batch, item, width, height, resized ? Rebuild::Resized : Rebuild::SameSurface, stats, device, text);
    return TakeOver::Rebuilt;
  }
  // Has to be worked out before take_place overwrites the batch's side of the comparison. A
  // changed translation doesn't count as a change here: that is what Kept allows.
  const bool unchanged = batch.layer == item.layer && batch.paint_order == item.paint_order &&
                         batch.group_order == item.group_order && batch.flag == item.flag &&
                         batch.effective_viewport == item.effective_viewport() &&
                         same_refs(batch.transform_refs, item.transform_refs) && same_chain(batch.clips, item.clips);
  // build_offset and content_clip are left at their built values on purpose. moved_by measures
  // from them next time, so a batch built at 0 and now at 0.1 gets 0.1 added to its translation,
  // and at 0.3 gets 0.3, not 0.4.
  take_place(batch, item);
  // The geometry stays where it was built; the transform carries it the rest of the way.
  batch.translation = {item.translation[0] + (*moved)[0], item.translation[1] + (*moved)[1]};
  stats.unchanged_primitive_runs += (batch.index_count != 0) + (batch.rounded_rects && !batch.rounded_rects->empty()) +
                                    (batch.images && !batch.images->empty());
  stats.unchanged_primitive_runs += !batch.text_runs.empty();
  // KeptElsewhere keeps the geometry too, but the order, flag, viewport, references or clips
  // differ, so callers may not report the frame as a mere translation.
  return unchanged ? TakeOver::Kept : TakeOver::KeptElsewhere;
}

void SceneBatches::touch_texts(const SceneBatch& batch, TextServices& text) const {
  // Rebuilt batches mark their layouts in get_or_layout; kept ones don't go through it and need
  // this before an eviction. The epoch must be advanced first, or the mark would carry the old
  // date.
  if (text.cache)
    for (const BatchTextRun& run : batch.text_runs) text.cache->touch(run.key, m_text_epoch);
}

// Must run once referenced holds the images of all current batches. Removed images or reset pages
// set m_bindings_changed, and a page reset also keeps the callers from reporting the plan as kept
// or patchable.
void SceneBatches::evict_unused(std::unordered_set<std::uint64_t>& referenced, ImageAssets& images, bool metrics,
                                SceneBatchStats& stats, TextServices& text) {
  if (text.cache) stats.text_layout_evictions = text.cache->evict(m_text_epoch, settings::text_layout_cache_soft_limit());
  const EvictionResult evicted = images.evict(referenced, m_image_epoch, settings::gpu_image_cache_retention_epochs(),
                                              settings::gpu_image_cache_soft_limit());
  if (evicted.removed > 0 || evicted.pages_reset) m_bindings_changed = true;
  if (metrics) stats.gpu_image_evictions = evicted.removed;
  stats.image_pages_reset = evicted.pages_reset;
}

bool SceneBatches::same_keys(std::span<const RenderItem> items) const {
  // Uniqueness is needed as well as order: with a repeated key, a build by key would not pair
  // items by place, and the two paths would give different results.
  if (!m_keys_unique || m_batches.size() != items.size()) return false;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (m_batches[i].key != items[i].key) return false;
  return true;
}

SceneBatchStats SceneBatches::build_in_place(gpu::Device& device, std::span<const RenderItem> items,
                                             std::uint32_t width, std::uint32_t height, ImageAssets& images,
                                             bool metrics, TextServices& text) {
  // Each item takes over the batch at its own place, as a build by key would
  // pair them; the caches' epochs advance only when this build adds to them.
  SceneBatchStats stats;
  const std::size_t scratch_vertex_capacity = m_scratch_vertices.capacity();
  const std::size_t scratch_index_capacity = m_scratch_indices.capacity();
  // Three answers of falling strictness. translation_only allows no rebuild; plan_kept allows
  // rebuilt meshes whose plan inputs came out equal; patchable allows any rebuild that left the
  // batch at its place in the draw order. Each starts true, and one batch is enough to turn it
  // off.
  bool translation_only = true, slots_same = true, plan_kept = true, images_named = false, patchable = true;
  m_built_in_place = true;
  m_rebuilt.clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    SceneBatch& batch = m_batches[i];
    const RenderItem& item = items[i];
    if (kept_as_it_was(batch, item)) {
      stats.unchanged_primitive_runs += (batch.index_count != 0) + (batch.rounded_rects && !batch.rounded_rects->empty()) +
                                        (batch.images && !batch.images->empty()) + !batch.text_runs.empty();
      continue;
    }
    // These snapshots and same_order must be taken before take_over, which writes the item's
    // values into the batch.
    const SlotInputs slot(batch);
    std::optional<MeshPlanInputs> mesh_before;
    // Walking the vertices for the box is spared unless the result can matter. A rebuild at the
    // same revision, for a new opacity say, has no snapshot and so ends plan_kept.
    if (plan_kept && batch.content_revision != item.content_revision) mesh_before.emplace(batch);
    const bool same_order =
        batch.layer == item.layer && batch.paint_order == item.paint_order && batch.group_order == item.group_order;
    // resized is false because build comes here only when the two generations match.
    const TakeOver taken = take_over(batch, item, width, height, false, stats, device, text);
    slots_same = slots_same && slot.same_as(batch);
    if (taken == TakeOver::Rebuilt) {
      translation_only = false;
      m_rebuilt.push_back(static_cast<std::uint32_t>(i));
      images_named = images_named || (batch.images && !batch.images->empty());
      plan_kept = plan_kept && mesh_before && *mesh_before == MeshPlanInputs(batch);
      patchable = patchable && same_order;
    } else {
      translation_only = translation_only && taken == TakeOver::Kept;
      plan_kept = plan_kept && taken == TakeOver::Kept;
      patchable = patchable && taken == TakeOver::Kept;
    }
  }
  // Slots are numbered anew for the whole scene, so this is skipped while each batch's slot inputs
  // are the same; the slot numbers in the batches then stay valid.
  if (!slots_same) assign_slots(width, height);
  // Layouts made in the loop above carry the epoch from before this step; the next sweep dates
  // those still in use afresh through touch_texts.
  if (stats.text_layout_misses > 0 || images_named) {
    m_image_epoch = sat_add(m_image_epoch, std::uint64_t{1});
    m_text_epoch = sat_add(m_text_epoch, std::uint64_t{1});
  }
  // Marking what every batch uses and evicting the rest walks the whole
  // scene: a key typed in a long text lays it out anew each time, so this
  // is done once every few such builds. Nothing is evicted in between, so
  // nothing a batch uses can go; layouts replaced meanwhile go a few builds
  // later.
  if ((stats.text_layout_misses > 0 || images_named) && m_text_epoch - m_swept_epoch >= kSweepEvery) {
    m_swept_epoch = m_text_epoch;
    std::unordered_set<std::uint64_t> referenced;
    // Goes over all batches, not only the rebuilt ones: the loop above passes kept batches by
    // without noting their images or layouts, and an eviction would take those for unused.
    for (const SceneBatch& b : m_batches) {
      if (b.images)
        for (const ImageDraw& d : *b.images)
          if (d.image) referenced.insert(d.image->source.id);
      touch_texts(b, text);
    }
    evict_unused(referenced, images, metrics, stats, text);
  }
  if (metrics) {
    if (m_scratch_vertices.capacity() > scratch_vertex_capacity)
      count_transient(stats.transient_scene_allocs, stats.transient_scene_bytes,
                      (m_scratch_vertices.capacity() - scratch_vertex_capacity) * sizeof(SceneVertex));
    if (m_scratch_indices.capacity() > scratch_index_capacity)
      count_transient(stats.transient_scene_allocs, stats.transient_scene_bytes,
                      (m_scratch_indices.capacity() - scratch_index_capacity) * sizeof(std::uint16_t));
  }
  stats.translation_only = translation_only;
  // A rebuild of a slot's batch may change the slot's number: the plan is
  // kept only while every batch draws through the slot it drew through.
  stats.plan_kept = !stats.image_pages_reset && (translation_only || (plan_kept && slots_same));
  stats.plan_patchable = !stats.image_pages_reset && patchable && slots_same;
  return stats;
}

SceneBatchStats SceneBatches::build(gpu::Device& device, std::span<const RenderItem> items, std::uint32_t width,
                                    std::uint32_t height, ImageAssets& images, bool metrics, TextServices text) {
  // m_synced_generation is caught up only at the end of the path by key, so a new generation can't
  // slip through the path by place with old pixel clips.
  const bool resized = m_generation != m_synced_generation;
  if (!resized && same_keys(items)) return build_in_place(device, items, width, height, images, metrics, text);
  m_built_in_place = false;
  SceneBatchStats stats;
  m_image_epoch = sat_add(m_image_epoch, std::uint64_t{1});
  m_text_epoch = sat_add(m_text_epoch, std::uint64_t{1});
  // This path marks and evicts below, so it counts as a sweep, and build_in_place waits its full
  // interval again.
  m_swept_epoch = m_text_epoch;
  std::unordered_set<std::uint64_t> referenced;
  auto note_images = [&](const std::shared_ptr<const std::vector<ImageDraw>>& draws) {
    if (!draws) return;
    for (const ImageDraw& d : *draws)
      if (d.image) referenced.insert(d.image->source.id);
  };

  // Working arrays that had to grow in this call are the scene's transient allocations.
  const std::size_t scratch_vertex_capacity = m_scratch_vertices.capacity();
  const std::size_t scratch_index_capacity = m_scratch_indices.capacity();
  const std::size_t batch_list_capacity = m_batches.capacity();
  auto count_growth = [&](std::size_t before, std::size_t after, std::size_t element_size) {
    if (metrics && after > before) count_transient(stats.transient_scene_allocs, stats.transient_scene_bytes,
                                                   (after - before) * element_size);
  };
  // The keys are copied because the batches are swapped away next and then moved out one by one,
  // while the order still has to be compared place by place.
  std::vector<std::uint64_t> previous_keys;
  previous_keys.reserve(m_batches.size());
  count_growth(0, previous_keys.capacity(), sizeof(std::uint64_t));
  for (const SceneBatch& b : m_batches) previous_keys.push_back(b.key);
  bool translation_only = previous_keys.size() == items.size();
  bool same_order = translation_only;
  // Last frame's batches, found by key (a later batch with the same key wins).
  std::vector<SceneBatch>& previous = m_previous;
  previous.clear();
  // m_previous was emptied, so the swap leaves an empty m_batches and the two vectors trade
  // storage from build to build.
  std::swap(previous, m_batches);
  m_batches.reserve(items.size());
  m_index_of_key.clear();
  // With keys 7, 9, 7 the entry for 7 points to place 2; the batch at place 0 can't be found and
  // is released at the end.
  for (std::size_t i = 0; i < previous.size(); ++i) m_index_of_key.insert_or_assign(previous[i].key, i);
  m_taken.assign(previous.size(), 0);

  for (std::size_t i = 0; i < items.size(); ++i) {
    const RenderItem& item = items[i];
    const bool same_place = i < previous_keys.size() && previous_keys[i] == item.key;
    same_order = same_order && same_place;
    auto found = m_index_of_key.find(item.key);
    // A key that repeats within the new items finds its batch already taken and gets a new one, so
    // one batch never serves two items.
    if (found == m_index_of_key.end() || m_taken[found->second]) {
      translation_only = false;
      SceneBatch batch;
      if (!m_retired.empty()) {
        // Supplies only buffers and array storage. Rebuild::No makes build_into upload in full and
        // give a new stamp, whatever the old buffers hold.
        batch = std::move(m_retired.back());
        m_retired.pop_back();
        if (metrics) ++stats.retired_mesh_reuses;
      }
      build_into(batch, item, width, height, Rebuild::No, stats, device, text);
      note_images(item.images);
      m_batches.push_back(std::move(batch));
      continue;
    }
    // Marks the place before its batch is moved out, so the clean-up below doesn't retire an
    // emptied shell.
    m_taken[found->second] = 1;
    SceneBatch batch = std::move(previous[found->second]);
    const TakeOver taken = take_over(batch, item, width, height, resized, stats, device, text);
    if (taken == TakeOver::Rebuilt) {
      translation_only = false;
      note_images(item.images);
    } else {
      // A kept batch has the item's content revision, so its own image list is used; its layouts
      // are marked here because no layout lookup took place.
      note_images(batch.images);
      touch_texts(batch, text);
      translation_only = translation_only && same_place && taken == TakeOver::Kept;
    }
    m_batches.push_back(std::move(batch));
  }
  // Keys that were unique last frame and came back in their order are unique
  // again: the next build with them pairs each item with the batch at its place.
  m_keys_unique = same_order && m_index_of_key.size() == previous.size();

  assign_slots(width, height);

  // Batches whose items are gone: keep a few, emptied, for new items to take over.
  std::uint64_t pool_bytes = 0;
  for (const SceneBatch& b : m_retired) pool_bytes += gpu_bytes(b);
  for (std::size_t i = 0; i < previous.size(); ++i) {
    SceneBatch& batch = previous[i];
    // Each key of previous was put into the map above, so the lookup with [] adds nothing.
    if (m_taken[i] || m_index_of_key[batch.key] != i) continue;  // reused, or replaced by a later one
    const std::uint64_t size = gpu_bytes(batch);
    if (m_retired.size() >= kMaxRetired || size > kMaxRetiredBatchBytes || pool_bytes + size > kMaxRetiredPoolBytes) {
      // The buffers of a dropped batch are released with previous, so whatever was bound to them
      // has to be set up again.
      m_bindings_changed = true;
      if (metrics) ++stats.retired_mesh_drops;
      continue;
    }
    // Buffers and capacities move together: size_buffer goes by the capacity alone, and a wrong
    // one would let an upload run past the buffer's end.
    SceneBatch emptied;  // text runs and the plan cache are not kept
    emptied.vertex_buffer = std::move(batch.vertex_buffer);
    emptied.index_buffer = std::move(batch.index_buffer);
    emptied.vertex_capacity = batch.vertex_capacity;
    emptied.index_capacity = batch.index_capacity;
    emptied.vertex_shrinks = batch.vertex_shrinks;
    emptied.index_shrinks = batch.index_shrinks;
    emptied.vertices = std::move(batch.vertices);
    emptied.vertices.clear();
    emptied.indices = std::move(batch.indices);
    emptied.indices.clear();
    pool_bytes += size;
    m_retired.push_back(std::move(emptied));
  }
  previous.clear();  // the rest is released now; the storage stays for the next build

  // Comes after the loop, when referenced is complete and the layouts in use carry the new epoch.
  evict_unused(referenced, images, metrics, stats, text);

  count_growth(scratch_vertex_capacity, m_scratch_vertices.capacity(), sizeof(SceneVertex));
  count_growth(scratch_index_capacity, m_scratch_indices.capacity(), sizeof(std::uint16_t));
  count_growth(batch_list_capacity, m_batches.capacity(), sizeof(SceneBatch));

  m_synced_generation = m_generation;
  stats.translation_only = translation_only;
  stats.plan_kept = translation_only && !stats.image_pages_reset;
  return stats;
}

void SceneBatches::build_into(SceneBatch& batch, const RenderItem& item, std::uint32_t width, std::uint32_t height,
                              Rebuild rebuild, SceneBatchStats& stats, gpu::Device& device, TextServices& text) {
  const bool rebuilt = rebuild != Rebuild::No;
  // A surface side of zero counts as one pixel; the text backgrounds divide by both.
  const float w = static_cast<float>(std::max(width, 1u)), h = static_cast<float>(std::max(height, 1u));
  const std::size_t mesh_indices = item.mesh ? item.mesh->indices.size() : 0;
  stats.changed_primitive_runs += runs_of(mesh_indices, item) + (item.texts && !item.texts->empty());

  Vec4 clip_rect{}, clip_radius{};
  switch (item.content_clip.kind) {
    case ContentClipKind::Rounded:
      clip_rect = pixel_rect(item.content_clip.rounded_centre, item.content_clip.rounded_size, w, h);
      clip_radius = item.content_clip.radii;
      break;
    case ContentClipKind::Rect:
      clip_rect = pixel_rect(item.content_clip.centre, item.content_clip.size, w, h);
      break;
    case ContentClipKind::None:
      // A rectangle of two million NDC units reaches far past the surface on every side, so the
      // vertex format needs no separate case for unclipped content.
      clip_rect = pixel_rect({0, 0}, {2'000'000.0f, 2'000'000.0f}, w, h);
      break;
  }
  m_scratch_vertices.clear();
  m_scratch_indices.clear();
  const float alpha_scale = std::clamp(item.opacity, 0.0f, 1.0f);
  if (item.mesh) {
    for (const SceneVertex& v : item.mesh->vertices) {
      SceneVertex out = v;
      // The build offset, opacity and clip are baked into the copy; the item's translation is not,
      // it reaches the vertices through the transform slot. That division is what lets take_over
      // keep a moved batch.
      out.position = {v.position[0] + item.build_offset[0], v.position[1] + item.build_offset[1]};
      out.color[3] = v.color[3] * alpha_scale;
      out.clip_rect = clip_rect;
      out.clip_radius = clip_radius;
      m_scratch_vertices.push_back(out);
    }
    m_scratch_indices = item.mesh->indices;
  }
  std::swap(m_scratch_runs, batch.text_runs);  // the runs it drew, kept to compare with the new ones
  // Runs before the signature and upload because it appends the span backgrounds to the scratch
  // arrays, after the mesh, so that they are drawn over the mesh and under the glyphs.
  build_text_runs(batch, item, w, h, clip_rect, clip_radius, stats, text);

  // The signature covers everything that shapes the uploaded vertices,
  // including the content clip and build offset, so a rebuild caused by
  // either of them always uploads.
  const ViewportRecord& vr = item.viewport;
  // The vertices are not hashed, only counted. content_revision stands for them, so an item whose
  // mesh or text changes must come with another revision.
  SignatureBuilder sig;
  sig.u64(item.content_revision).u64(m_scratch_vertices.size()).u64(m_scratch_indices.size()).u32(width).u32(height)
      .f32(item.opacity);
  sig.f32(vr.bounds_centre[0] - vr.bounds_size[0] / 2).f32(vr.bounds_centre[0] + vr.bounds_size[0] / 2)
      .f32(vr.bounds_centre[1] - vr.bounds_size[1] / 2).f32(vr.bounds_centre[1] + vr.bounds_size[1] / 2);
  if (vr.rounded & 1u) {
    sig.f32(vr.clip_centre[0] - vr.clip_size[0] / 2).f32(vr.clip_centre[0] + vr.clip_size[0] / 2)
        .f32(vr.clip_centre[1] - vr.clip_size[1] / 2).f32(vr.clip_centre[1] + vr.clip_size[1] / 2);
    for (float r : vr.radii) sig.f32(r);
  } else {
    // A square viewport gives its bounds twice and four zero radii, so both forms feed the same
    // number of values.
    sig.f32(vr.bounds_centre[0] - vr.bounds_size[0] / 2).f32(vr.bounds_centre[0] + vr.bounds_size[0] / 2)
        .f32(vr.bounds_centre[1] - vr.bounds_size[1] / 2).f32(vr.bounds_centre[1] + vr.bounds_size[1] / 2);
    for (int k = 0; k < 4; ++k) sig.f32(0.0f);
  }
  for (float f : clip_rect) sig.f32(f);
  for (float f : clip_radius) sig.f32(f);
  sig.f32(item.build_offset[0]).f32(item.build_offset[1]);
  const std::uint64_t signature = sig.finish();

  // Never for Rebuild::No: a buffer taken from the retired pool holds another item's vertices.
  const bool skip_upload = rebuilt && batch.vertex_buffer && signature == batch.signature;
  // A widget painted again with the same result (a page's tick that changed
  // one line of it) builds its batches again: those that draw what they drew
  // keep their stamp, so the frame's damage leaves their pixels alone. The
  // buffers hold what the batch drew last; a resize is a whole frame anyway.
  const bool same =
      rebuild == Rebuild::SameSurface && batch.stamp != 0 && batch.index_count <= batch.indices.size() &&
      same_drawing({batch.vertices, std::span(batch.indices).first(batch.index_count), m_scratch_runs,
                    batch.texts.get(), batch.images.get(), batch.rounded_rects.get(), batch.content_clip,
                    batch.build_offset, batch.opacity, batch.layer, batch.flag},
                   {m_scratch_vertices, m_scratch_indices, batch.text_runs, item.texts.get(), item.images.get(),
                    item.rounded_rects.get(), item.content_clip, item.build_offset, item.opacity, item.layer,
                    item.flag});
  m_scratch_runs.clear();
  batch.key = item.key;
  // Increments before use, so a built batch gets a stamp other than 0, the value the comparison
  // above takes as having drawn nothing yet.
  if (!same) batch.stamp = ++m_stamps;
  batch.content_revision = item.content_revision;
  take_place(batch, item);
  batch.opacity = item.opacity;
  // Replaces any move take_over had added: the new vertices already contain the item's present
  // build offset.
  batch.translation = item.translation;
  batch.build_offset = item.build_offset;
  batch.content_clip = item.content_clip;
  batch.images = item.images;
  batch.rounded_rects = item.rounded_rects;
  batch.texts = item.texts;
  batch.signature = signature;
  // A rebuild that draws what the batch drew keeps its glyph instances.
  if (!same) batch.plan_cache.reset();

  // The buffers and their copies in the batch are left as they are; only the count is set.
  if (skip_upload) {
    batch.index_count = static_cast<std::uint32_t>(m_scratch_indices.size());
    return;
  }
  batch.vertices = m_scratch_vertices;
  batch.indices = m_scratch_indices;
  batch.index_count = static_cast<std::uint32_t>(batch.indices.size());
  // Pads after index_count was set, so the extra index is uploaded but not drawn. Three indices
  // would be 6 bytes; with the fourth they are 8, a multiple of four.
  if (batch.indices.size() % 2 == 1) batch.indices.push_back(0);
  // Sizing comes before writing, and the writes cover the whole arrays, so a replaced buffer is
  // filled completely.
  if (size_buffer(device, batch.vertex_buffer, batch.vertex_capacity, batch.vertex_shrinks, batch.vertices.size(), false,
                  stats.shared_buffer_shrinks))
    m_bindings_changed = true;
  if (size_buffer(device, batch.index_buffer, batch.index_capacity, batch.index_shrinks, batch.indices.size(), true,
                  stats.shared_buffer_shrinks))
    m_bindings_changed = true;
  if (!batch.vertices.empty())
    device.queue().write_buffer(*batch.vertex_buffer, 0,
                                {reinterpret_cast<const std::uint8_t*>(batch.vertices.data()),
                                 batch.vertices.size() * sizeof(SceneVertex)});
  if (!batch.indices.empty())
    device.queue().write_buffer(*batch.index_buffer, 0,
                                {reinterpret_cast<const std::uint8_t*>(batch.indices.data()), batch.indices.size() * 2});
  ++stats.changed_mesh_batches;
  stats.vertex_upload_bytes += 56 * m_scratch_vertices.size();
  stats.index_upload_bytes += 2 * m_scratch_indices.size();
}

namespace {

// Converting a float outside the integer's range is undefined in C++, so such values are pinned to
// the limits and NaN becomes 0. 2,147,483,520 is the largest float below 2^31.
std::int32_t to_i32(float v) {
  if (std::isnan(v)) return 0;
  if (v > 2'147'483'520.0f) return 2'147'483'647;
  if (v < -2'147'483'648.0f) return -2'147'483'647 - 1;
  return static_cast<std::int32_t>(v);
}

/// Span background colours, as quads in the batch's own geometry under its glyphs.
void add_span_backgrounds(const vantrel_glyph::TextLayout& layout, const std::vector<vantrel_glyph::TextSpan>& spans,
                          const BatchTextRun& run, float W, float H, const Vec4& clip_rect, const Vec4& clip_radius,
                          std::vector<SceneVertex>& vertices, std::vector<std::uint16_t>& indices) {
  for (const auto& span : spans) {
    if (!span.background_color) continue;
    // A span from 5 to 100 in a text of length 20 becomes 5 to 20; one that starts past the end,
    // or is reversed, is left with nothing and skipped.
    const std::uint64_t a = std::min<std::uint64_t>(span.start, run.text_length);
    const std::uint64_t b = std::min<std::uint64_t>(span.end, run.text_length);
    if (a >= b) continue;
    const Vec4 colour = span_text_colour(*span.background_color, run.srgb != 0, run.opacity);
    for (const auto& line : layout.lines) {
      const float top = run.origin_y + line.top, bottom = top + line.height;
      if (bottom < static_cast<float>(run.y0) || top > static_cast<float>(run.y1)) continue;  // not visible
      // The line and the span must share at least one position: a span from 15 to 30 touches a
      // line from 10 to 20, one from 20 to 30 doesn't.
      if (std::max(line.text_start, a) >= std::min(line.text_end, b)) continue;
      const auto [start, end] = line_extent(layout, line, a, b);
      const float left = run.origin_x + start, right = left + std::max(end - start, 0.0f);
      // Indices are 16 bits wide. The last quad allowed starts at 65,531 and ends at vertex
      // 65,534; later ones are left out rather than wrapped to the wrong vertices. The negated
      // comparisons also turn away NaN sizes.
      if (!(right > left) || !(line.height > 0) || vertices.size() >= 65'532) continue;
      const auto base = static_cast<std::uint16_t>(vertices.size());
      auto v = [&](float x, float y) {
        // The inverse of pixel_rect for one point: x = 400 of 800 gives 0, y = 0 gives 1. The
        // corners include the build offset already, through the run's origin.
        vertices.push_back({{x / W * 2 - 1, 1 - y / H * 2}, colour, clip_rect, clip_radius});
      };
      v(left, top);
      v(right, top);
      v(right, bottom);
      v(left, bottom);
      // The base makes the indices count from this quad's first vertex in the shared array: base 8
      // gives 8, 9, 10 and 10, 11, 8.
      for (std::uint16_t i : {0, 1, 2, 2, 3, 0}) indices.push_back(static_cast<std::uint16_t>(base + i));
    }
  }
}

}  // namespace

void SceneBatches::build_text_runs(SceneBatch& batch, const RenderItem& item, float W, float H,
                                   const Vec4& clip_rect, const Vec4& clip_radius, SceneBatchStats& stats,
                                   TextServices& text) {
  // Cleared before the early return, so a batch whose item lost its texts doesn't go on drawing
  // the old runs.
  batch.text_runs.clear();
  if (!item.texts || item.texts->empty() || !text.cache || !text.engine) return;
  const float q = settings::text_layout_cache_quantum_physical();
  const float ox = item.build_offset[0], oy = item.build_offset[1];
  const float opacity = std::clamp(item.opacity, 0.0f, 1.0f);
  for (const TextDraw& t : *item.texts) {
    if (!t.text) continue;
    const float x = t.position[0], y = t.position[1], w = t.size[0], h = t.size[1];
    using vantrel_glyph::TextAlign;
    using vantrel_glyph::TextWrap;
    // The layout of such a text doesn't depend on its box, so the box size is kept out of the
    // request as 1 x 1, and resizing the box finds the same layout again.
    const bool plain = t.align == TextAlign::Left && t.wrap == TextWrap::None && !t.overflow_width && !t.rich;
    float width = 1.0f, height = 1.0f;
    if (!plain) {
      // Sizes are put on a step before they enter the key, so boxes that differ by less may share
      // a layout instead of each causing a miss.
      width = quantise_length(std::max(1.0f, w * 0.5f * W), q);
      height = std::max(1.0f, quantise_length(std::max(1.0f, h * 0.5f * H), q));
    }
    const float font_size = quarter_pixel_length(std::max(1.0f, t.font_size));
    // The line height is never less than the font size, and both are at least one pixel going into
    // the rounding.
    const float line_height = std::max(quarter_pixel_length(std::max(1.0f, t.line_height)), font_size);
    // The height is requested only where wrapping or an overflow width is set; elsewhere a
    // constant 1 keeps it from splitting the cache.
    const float layout_height = (t.wrap != TextWrap::None || t.overflow_width) ? quarter_pixel_length(height) : 1.0f;

    // Rounds outwards, so partly covered pixels belong to the run: 10.3 to 20.2 gives 10 to 21.
    // The position is the box's upper left corner in NDC, hence the lower edge at y - h.
    std::int32_t x0 = to_i32(std::floor((x + ox + 1) * 0.5f * W)), y0 = to_i32(std::floor((1 - (y + oy)) * 0.5f * H));
    std::int32_t x1 = to_i32(std::ceil((x + w + ox + 1) * 0.5f * W)), y1 = to_i32(std::ceil((1 - (y - h + oy)) * 0.5f * H));
    x1 = std::max(x1, x0);
    y1 = std::max(y1, y0);
    const float box_top = (1 - (y + oy)) * 0.5f * H;
    // The range is in pixels from the unrounded box top: with the top at 100.5, a range of 20 to
    // 60 limits the rows to 120 through 161.
    if (t.visible_range) {
      y0 = std::max(y0, to_i32(std::floor(box_top + (*t.visible_range)[0])));
      y1 = std::min(y1, to_i32(std::ceil(box_top + (*t.visible_range)[1])));
    }
    // Also catches a visible range that misses the box, where y1 ends up below y0. The difference
    // is taken in 64 bits because to_i32 may have pinned the ends to opposite limits, and 32 bits
    // would overflow.
    if (std::int64_t{x1} - x0 < 2 || std::int64_t{y1} - y0 < 2) {
      ++stats.text_prepare_skipped;
      continue;
    }
    static const std::vector<vantrel_glyph::TextSpan> kNoSpans;
    const std::vector<vantrel_glyph::TextSpan>& spans = t.spans ? *t.spans : kNoSpans;
    vantrel_glyph::TextLayoutRequest request;
    request.spans = spans;
    request.text = *t.text;
    request.max_width = width;
    request.max_height = layout_height;
    request.font_size = font_size;
    request.line_height = line_height;
    request.align = t.align;
    request.weight = t.weight;
    request.wrap = t.wrap;
    request.overflow_width = t.overflow_width;
    request.style = t.style;
    request.family = t.family;
    request.rich = t.rich;
    const TextLayoutKey key = text_layout_key(request, t.short_lived);
    const std::uint64_t retention = t.short_lived ? 8 : settings::text_layout_cache_retention_epochs();
    const auto found = text.cache->get_or_layout(key, request, text.engine(), m_text_epoch, retention);
    // More than a statistic: build_in_place reads the number of misses to decide whether the
    // epochs advance and a sweep may be due.
    if (found.hit) ++stats.text_layout_hits;
    else ++stats.text_layout_misses;

    const float box = quarter_pixel_length(std::max(1.0f, h * 0.5f * H));
    const float layout_h = std::max(0.0f, found.layout->height);
    float offset = 0.0f;
    // In a box of 40 pixels a layout of 16 starts at 24 for alignment 3, at 12 for 2 and at 0
    // otherwise. A layout taller than the box starts at its top, never above it.
    if (t.vertical_align == 3) offset = std::max(0.0f, box - layout_h);
    else if (t.vertical_align == 2) offset = std::max(0.0f, box - layout_h) / 2;

    BatchTextRun run;
    run.key = key;
    run.text_length = t.text->size();
    run.x0 = x0;
    run.y0 = y0;
    run.x1 = x1;
    run.y1 = y1;
    run.origin_x = (x + ox + 1) * 0.5f * W;
    run.origin_y = box_top + offset;
    // The top byte is the alpha: 200 at opacity 0.5 becomes 100, and the other three bytes stay as
    // they are.
    const float alpha = std::clamp(std::round(static_cast<float>(t.colour >> 24) * opacity), 0.0f, 255.0f);
    run.colour = (t.colour & 0x00ffffffu) | (static_cast<std::uint32_t>(alpha) << 24);
    run.opacity = item.opacity;
    run.srgb = t.srgb_colour;
    // Needs the run's origin, rows, text length, srgb and opacity, so it comes after they are set.
    add_span_backgrounds(*found.layout, spans, run, W, H, clip_rect, clip_radius, m_scratch_vertices, m_scratch_indices);
    if (t.visible_range) {
      // Only spans near the visible lines matter to the plan.
      const auto& lines = found.layout->lines;
      // Takes one line height more on both sides. If the near lines cover 40 to 80 of the text, a
      // span from 70 to 200 is kept and one from 80 to 90 is not; with no line near, the run has
      // no spans.
      const float lo = static_cast<float>(y0) - line_height, hi = static_cast<float>(y1) + line_height;
      std::optional<std::uint64_t> from, to;
      for (const auto& line : lines) {
        const float top = run.origin_y + line.top;
        if (top + line.height >= lo && top <= hi) {
          if (!from) from = line.text_start;
          to = line.text_end;
        }
      }
      if (from)
        for (const auto& sp : spans)
          if (sp.start < *to && sp.end > *from) run.spans.push_back(sp);
    } else {
      run.spans = spans;
    }
    batch.text_runs.push_back(std::move(run));
  }
  if (!batch.text_runs.empty()) ++stats.text_batches;
  stats.text_items += batch.text_runs.size();
}

void SceneBatches::assign_slots(std::uint32_t width, std::uint32_t height) {
  const float w = static_cast<float>(std::max(width, 1u)), h = static_cast<float>(std::max(height, 1u));
  m_width = w;
  m_height = h;
  m_slot_of_key.clear();
  m_base_entries.clear();
  m_slot_refs.clear();
  m_slot_chains.clear();
  m_slots_of_ref.clear();
  auto pixels = [&](Vec2 c, Vec2 z) {
    return Vec4{(c[0] - z[0] / 2 + 1) * w / 2, (1 - (c[1] + z[1] / 2)) * h / 2, (c[0] + z[0] / 2 + 1) * w / 2,
                (1 - (c[1] - z[1] / 2)) * h / 2};
  };
  for (SceneBatch& b : m_batches) {
    const bool chained = b.clips && !b.clips->empty();
    // Cut by the chain at the clips' own translations, without node offsets. sync_transforms works
    // the cut out again with the offsets added.
    const ViewportRecord viewport =
        chained ? clip_chain_intersect(b.effective_viewport, *b.clips, [](const ClipLink& l) { return l.translation; })
                : b.effective_viewport;
    const MeshTransform entry = transform_entry(b.translation, viewport, w, h);
    TransformKey key;
    key.referenced = b.transform_refs && !b.transform_refs->empty();
    // Batches with equal entries but different references move apart once offsets apply, so the
    // references are part of the key. The twelve floats are the clip rectangle, the radii and the
    // bounds, in that order.
    if (key.referenced) {
      key.refs = b.transform_refs;
      const bool rounded = b.effective_viewport.rounded & 1u;
      std::copy(entry.viewport_clip_rect.begin(), entry.viewport_clip_rect.end(), key.floats.begin());
      if (rounded) std::copy(b.effective_viewport.radii.begin(), b.effective_viewport.radii.end(), key.floats.begin() + 4);
      std::copy(entry.viewport_bounds.begin(), entry.viewport_bounds.end(), key.floats.begin() + 8);
      key.translation = b.translation;
    } else {
      // The unclipped form carries the entry as if there were no chain.
      key.entry = chained ? transform_entry(b.translation, b.effective_viewport, w, h) : entry;
    }
    if (chained)
      for (const ClipLink& link : *b.clips) {
        TransformKey::Link k;
        k.refs = link.refs;
        const Vec4 bounds = pixels(link.bounds_centre, link.bounds_size);
        // A square link repeats its bounds as its clip rectangle and leaves the radii at their
        // default.
        const Vec4 clip = link.rounded ? pixels(link.clip_centre, link.clip_size) : bounds;
        std::copy(bounds.begin(), bounds.end(), k.floats.begin());
        std::copy(clip.begin(), clip.end(), k.floats.begin() + 4);
        if (link.rounded) std::copy(link.radii.begin(), link.radii.end(), k.floats.begin() + 8);
        key.links.push_back(std::move(k));
      }
    // The slot number is the index in m_base_entries. m_slot_refs and m_slot_chains are pushed to
    // at the same moment, and all three must stay the same length for the number to fit each of
    // them.
    auto [it, inserted] = m_slot_of_key.try_emplace(key, static_cast<std::uint32_t>(m_base_entries.size()));
    if (inserted) {
      m_base_entries.push_back(entry);
      m_slot_refs.push_back(key.referenced ? b.transform_refs : nullptr);
      // Keeps the viewport from before the cut, because the chain has to be applied to it afresh
      // whenever an offset changes.
      m_slot_chains.push_back(chained ? std::optional(std::pair(b.effective_viewport, b.clips)) : std::nullopt);
      if (key.referenced)
        for (const RetainedNodeKey& r : *b.transform_refs) m_slots_of_ref[r].push_back(it->second);
      if (chained)
        for (const ClipLink& link : *b.clips)
          if (link.refs)
            for (const RetainedNodeKey& r : *link.refs) {
              auto& slots = m_slots_of_ref[r];
              // Avoids entering a slot twice in a row for a node named by several links. Repeats
              // that still get in are removed in sync_transforms.
              if (slots.empty() || slots.back() != it->second) slots.push_back(it->second);
            }
    }
    b.transform_slot = it->second;
  }
}

std::pair<std::uint64_t, std::uint64_t> SceneBatches::sync_transforms(gpu::Device& device, TransformTable& table,
                                                                      const TransformOffsetMap& offsets,
                                                                      const TransformOffsetMap* previous, bool full) {
  m_dirty.clear();
  // Starts from the base entry on each call, so offsets never pile up: a base of 0.1 with offsets
  // 0.2 and -0.05 gives 0.25. A reference without an offset counts as zero.
  auto final_entry = [&](std::uint32_t slot) {
    MeshTransform e = m_base_entries[slot];
    Vec2 t = e.translation_ndc;
    if (const auto& refs = m_slot_refs[slot])
      for (const RetainedNodeKey& r : *refs) {
        auto it = offsets.find(r);
        if (it != offsets.end()) {
          t[0] += it->second[0];
          t[1] += it->second[1];
        }
      }
    e.translation_ndc = t;
    e.geometry_translation_pixels = {t[0] * 0.5f * m_width, t[1] * -0.5f * m_height};
    e.clip_translation_pixels = e.geometry_translation_pixels;
    // Intersects from the uncut viewport. The base entry's rectangles were already cut at the
    // clips' old places and couldn't grow back when a clip moves away.
    if (slot < m_slot_chains.size() && m_slot_chains[slot]) {
      const auto& [start, chain] = *m_slot_chains[slot];
      const ViewportRecord v = clip_chain_intersect(start, *chain, [&](const ClipLink& link) {
        Vec2 moved = link.translation;
        if (link.refs)
          for (const RetainedNodeKey& r : *link.refs)
            if (auto it = offsets.find(r); it != offsets.end()) {
              moved[0] += it->second[0];
              moved[1] += it->second[1];
            }
        return moved;
      });
      const MeshTransform clipped = transform_entry(t, v, m_width, m_height);
      e.viewport_clip_rect = clipped.viewport_clip_rect;
      e.viewport_clip_radius = clipped.viewport_clip_radius;
      e.viewport_bounds = clipped.viewport_bounds;
    }
    return e;
  };

  // A changed number of slots forces a full upload, but a renumbering that leaves the number equal
  // isn't noticed here. After assign_slots the caller has to ask for full, or slots whose offsets
  // stayed the same would keep their old entries.
  if (full || !previous || table.entries().size() != m_base_entries.size()) {
    m_final.resize(m_base_entries.size());
    for (std::uint32_t s = 0; s < m_base_entries.size(); ++s) m_final[s] = final_entry(s);
    const auto before = table.entries();
    const std::uint64_t writes = table.upload(device, m_final);
    for (std::uint32_t s = 0; s < m_final.size(); ++s)
      if (s >= before.size() || std::memcmp(&before[s], &m_final[s], sizeof(MeshTransform)) != 0) m_dirty.push_back(s);
    return {writes, m_dirty.size() * std::uint64_t{table.stride()}};
  }
  std::vector<std::uint32_t> candidates;
  auto changed = [&](const RetainedNodeKey& r) {
    if (auto it = m_slots_of_ref.find(r); it != m_slots_of_ref.end())
      candidates.insert(candidates.end(), it->second.begin(), it->second.end());
  };
  // A node counts as changed when its offset is new or different; the next loop adds those whose
  // offset is gone, since their slots must return to the base place.
  for (const auto& [key, offset] : offsets) {
    auto old = previous->find(key);
    if (old == previous->end() || !(old->second[0] == offset[0]) || !(old->second[1] == offset[1])) changed(key);
  }
  for (const auto& [key, offset] : *previous)
    if (!offsets.contains(key)) changed(key);
  // A slot can be reached through several nodes. Sorting and removing repeats makes each be worked
  // out once and leaves m_dirty ascending, which the count of writes below needs.
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  for (std::uint32_t s : candidates) {
    const MeshTransform next = final_entry(s);
    MeshTransform& current = table.entry(s);
    // Offsets can change without an effect, as when two references of a slot move by 0.1 and -0.1;
    // nothing is uploaded then.
    if (std::memcmp(&current, &next, sizeof(MeshTransform)) == 0) continue;
    current = next;
    m_dirty.push_back(s);
  }
  std::uint64_t writes = 0;
  // Neighbouring slots count as one write: dirty slots 3, 4, 5 and 9 give 2.
  for (std::size_t i = 0; i < m_dirty.size(); ++i)
    if (i == 0 || m_dirty[i] != m_dirty[i - 1] + 1) ++writes;
  return {writes, table.write_slots(device, m_dirty)};
}

}  // namespace qim::vantrel_renderer
