#include "vantrel_renderer/scene_batches.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "vantrel_renderer/change_signature.h"
#include "vantrel_renderer/image_assets.h"
#include "vantrel_renderer/runtime_renderer_settings.h"
#include "vantrel_renderer/saturating.h"
#include "vantrel_renderer/transform_table.h"

namespace qim::vantrel_renderer {

namespace {

constexpr std::uint64_t kMaxRetiredBatchBytes = 1'048'576;
constexpr std::uint64_t kMaxRetiredPoolBytes = 2'097'152;
constexpr std::uint32_t kBatchShrinkAfter = 120;

/// Pixel rectangle (left, top, right, bottom) of an NDC rectangle.
Vec4 pixel_rect(Vec2 centre, Vec2 size, float w, float h) {
  return {(centre[0] - size[0] / 2 + 1) * w / 2, (1 - (centre[1] + size[1] / 2)) * h / 2,
          (centre[0] + size[0] / 2 + 1) * w / 2, (1 - (centre[1] - size[1] / 2)) * h / 2};
}

bool same_refs(const TransformRefs& a, const TransformRefs& b) {
  if (a == b) return true;
  const std::size_t na = a ? a->size() : 0, nb = b ? b->size() : 0;
  if (na != nb) return false;
  return na == 0 || *a == *b;
}

std::size_t runs_of(std::size_t index_count, const RenderItem& item) {
  return (index_count != 0) + (item.rounded_rects && !item.rounded_rects->empty()) +
         (item.images && !item.images->empty());
}

std::uint64_t even(std::uint64_t n) { return n + (n & 1); }

/// Grows to the next power of two, or shrinks after a long run of far-too-large
/// capacities; true when the buffer was replaced.
bool size_buffer(gpu::Device& device, std::shared_ptr<gpu::Buffer>& buffer, std::uint64_t& capacity,
                 std::uint32_t& shrinks, std::uint64_t n, bool indices) {
  const std::uint64_t need = indices ? std::max<std::uint64_t>(2, even(n)) : std::max<std::uint64_t>(1, n);
  const std::uint64_t target = std::bit_ceil(need);
  const std::uint64_t have = indices ? std::max<std::uint64_t>(2, even(capacity)) : capacity;
  auto replace = [&] {
    if (indices)
      buffer = device.create_buffer({"qim scene indices", (target * 2 + 3) / 4 * 4, gpu::usage::kIndex | gpu::usage::kCopyDst});
    else
      buffer = device.create_buffer({"qim scene vertices", target * sizeof(SceneVertex), gpu::usage::kVertex | gpu::usage::kCopyDst});
    capacity = target;
    shrinks = 0;
    return true;
  };
  if (!buffer || have < need) return replace();
  if (have < 257 || 4 * target >= have) {
    shrinks = 0;
    return false;
  }
  shrinks = sat_add(shrinks, 1u);
  if (shrinks >= kBatchShrinkAfter) return replace();
  return false;
}

std::uint64_t gpu_bytes(const SceneBatch& b) {
  return 56 * std::max<std::uint64_t>(1, b.vertex_capacity) + 2 * std::max<std::uint64_t>(2, even(b.index_capacity));
}

}  // namespace

bool TransformKey::operator==(const TransformKey& o) const {
  if (referenced != o.referenced) return false;
  if (!referenced) return std::memcmp(&entry, &o.entry, sizeof entry) == 0;
  return std::memcmp(floats.data(), o.floats.data(), sizeof floats) == 0 && same_refs(refs, o.refs);
}

std::size_t TransformKeyHash::operator()(const TransformKey& k) const {
  if (!k.referenced)
    return static_cast<std::size_t>(siphash13({reinterpret_cast<const std::uint8_t*>(&k.entry), sizeof k.entry}));
  std::size_t h = static_cast<std::size_t>(
      siphash13({reinterpret_cast<const std::uint8_t*>(k.floats.data()), sizeof k.floats}));
  if (k.refs)
    for (const auto& r : *k.refs) h ^= RetainedNodeKeyHash{}(r) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

MeshTransform transform_entry(Vec2 t, const ViewportRecord& s, float w, float h) {
  MeshTransform e;
  e.translation_ndc = t;
  e.geometry_translation_pixels = {t[0] * 0.5f * w, t[1] * -0.5f * h};
  e.clip_translation_pixels = e.geometry_translation_pixels;
  e.viewport_bounds = pixel_rect(s.bounds_centre, s.bounds_size, w, h);
  if (s.rounded & 1u) {
    e.viewport_clip_rect = pixel_rect(s.clip_centre, s.clip_size, w, h);
    e.viewport_clip_radius = s.radii;
  } else {
    e.viewport_clip_rect = e.viewport_bounds;
  }
  return e;
}

void SceneBatches::reset() {
  m_batches.clear();
  m_retired.clear();
  m_slot_of_key.clear();
  m_base_entries.clear();
  m_slot_refs.clear();
  m_slots_of_ref.clear();
  m_slots_valid = false;
}

SceneBatchStats SceneBatches::build(gpu::Device& device, std::span<const RenderItem> items, std::uint32_t width,
                                    std::uint32_t height, ImageAssets& images, bool metrics) {
  SceneBatchStats stats;
  m_image_epoch = sat_add(m_image_epoch, std::uint64_t{1});
  std::unordered_set<std::uint64_t> referenced;
  auto note_images = [&](const std::shared_ptr<const std::vector<ImageDraw>>& draws) {
    if (!draws) return;
    for (const ImageDraw& d : *draws)
      if (d.image) referenced.insert(d.image->source.id);
  };

  std::vector<std::uint64_t> previous_keys;
  previous_keys.reserve(m_batches.size());
  for (const SceneBatch& b : m_batches) previous_keys.push_back(b.key);
  bool translation_only = previous_keys.size() == items.size();
  std::unordered_map<std::uint64_t, SceneBatch> old;
  for (SceneBatch& b : m_batches) old.insert_or_assign(b.key, std::move(b));
  m_batches.clear();
  m_batches.reserve(items.size());

  const bool resized = m_generation != m_synced_generation;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const RenderItem& item = items[i];
    const bool same_place = i < previous_keys.size() && previous_keys[i] == item.key;
    auto found = old.find(item.key);
    if (found == old.end()) {
      translation_only = false;
      SceneBatch batch;
      if (!m_retired.empty()) {
        batch = std::move(m_retired.back());
        m_retired.pop_back();
        if (metrics) ++stats.retired_mesh_reuses;
      }
      build_into(batch, item, width, height, false, stats, device);
      note_images(item.images);
      m_batches.push_back(std::move(batch));
      continue;
    }
    SceneBatch batch = std::move(found->second);
    old.erase(found);
    const bool rebuild = resized || batch.content_revision != item.content_revision ||
                         !(batch.content_clip == item.content_clip) || batch.build_offset != item.build_offset ||
                         !(batch.opacity == item.opacity);
    if (rebuild) {
      translation_only = false;
      build_into(batch, item, width, height, true, stats, device);
      note_images(item.images);
      m_batches.push_back(std::move(batch));
      continue;
    }
    const bool unchanged = batch.layer == item.layer && batch.paint_order == item.paint_order &&
                           batch.group_order == item.group_order && batch.flag == item.flag &&
                           batch.effective_viewport == item.effective_viewport() &&
                           same_refs(batch.transform_refs, item.transform_refs);
    batch.layer = item.layer;
    batch.paint_order = item.paint_order;
    batch.group_order = item.group_order;
    batch.flag = item.flag;
    batch.viewport = item.viewport;
    batch.effective_viewport = item.effective_viewport();
    batch.translation = item.translation;
    batch.transform_refs = item.transform_refs;
    stats.unchanged_primitive_runs += (batch.index_count != 0) + (batch.rounded_rects && !batch.rounded_rects->empty()) +
                                      (batch.images && !batch.images->empty());
    note_images(batch.images);
    translation_only = translation_only && same_place && unchanged;
    m_batches.push_back(std::move(batch));
  }

  assign_slots(width, height);

  // Batches whose items are gone: keep a few, emptied, for new items to take over.
  std::uint64_t pool_bytes = 0;
  for (const SceneBatch& b : m_retired) pool_bytes += gpu_bytes(b);
  for (auto& [key, batch] : old) {
    const std::uint64_t size = gpu_bytes(batch);
    if (m_retired.size() >= kMaxRetired || size > kMaxRetiredBatchBytes || pool_bytes + size > kMaxRetiredPoolBytes) {
      m_bindings_changed = true;
      if (metrics) ++stats.retired_mesh_drops;
      continue;
    }
    SceneBatch emptied;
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

  const EvictionResult evicted = images.evict(referenced, m_image_epoch, settings::gpu_image_cache_retention_epochs(),
                                              settings::gpu_image_cache_soft_limit());
  if (evicted.removed > 0 || evicted.pages_reset) m_bindings_changed = true;
  if (metrics) stats.gpu_image_evictions = evicted.removed;
  stats.image_pages_reset = evicted.pages_reset;

  m_synced_generation = m_generation;
  stats.translation_only = translation_only;
  return stats;
}

void SceneBatches::build_into(SceneBatch& batch, const RenderItem& item, std::uint32_t width, std::uint32_t height,
                              bool rebuilt, SceneBatchStats& stats, gpu::Device& device) {
  const float w = static_cast<float>(std::max(width, 1u)), h = static_cast<float>(std::max(height, 1u));
  const std::size_t mesh_indices = item.mesh ? item.mesh->indices.size() : 0;
  stats.changed_primitive_runs += runs_of(mesh_indices, item);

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
      clip_rect = pixel_rect({0, 0}, {2'000'000.0f, 2'000'000.0f}, w, h);
      break;
  }
  m_scratch_vertices.clear();
  m_scratch_indices.clear();
  const float alpha_scale = std::clamp(item.opacity, 0.0f, 1.0f);
  if (item.mesh) {
    for (const SceneVertex& v : item.mesh->vertices) {
      SceneVertex out = v;
      out.position = {v.position[0] + item.build_offset[0], v.position[1] + item.build_offset[1]};
      out.color[3] = v.color[3] * alpha_scale;
      out.clip_rect = clip_rect;
      out.clip_radius = clip_radius;
      m_scratch_vertices.push_back(out);
    }
    m_scratch_indices = item.mesh->indices;
  }

  // The signature covers everything that shapes the uploaded vertices,
  // including the content clip and build offset, so a rebuild caused by
  // either of them always uploads.
  const ViewportRecord& vr = item.viewport;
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
    sig.f32(vr.bounds_centre[0] - vr.bounds_size[0] / 2).f32(vr.bounds_centre[0] + vr.bounds_size[0] / 2)
        .f32(vr.bounds_centre[1] - vr.bounds_size[1] / 2).f32(vr.bounds_centre[1] + vr.bounds_size[1] / 2);
    for (int k = 0; k < 4; ++k) sig.f32(0.0f);
  }
  for (float f : clip_rect) sig.f32(f);
  for (float f : clip_radius) sig.f32(f);
  sig.f32(item.build_offset[0]).f32(item.build_offset[1]);
  const std::uint64_t signature = sig.finish();

  const bool skip_upload = rebuilt && batch.vertex_buffer && signature == batch.signature;
  batch.key = item.key;
  batch.content_revision = item.content_revision;
  batch.paint_order = item.paint_order;
  batch.group_order = item.group_order;
  batch.layer = item.layer;
  batch.flag = item.flag;
  batch.opacity = item.opacity;
  batch.translation = item.translation;
  batch.build_offset = item.build_offset;
  batch.viewport = item.viewport;
  batch.effective_viewport = item.effective_viewport();
  batch.content_clip = item.content_clip;
  batch.transform_refs = item.transform_refs;
  batch.images = item.images;
  batch.rounded_rects = item.rounded_rects;
  batch.signature = signature;

  if (skip_upload) {
    batch.index_count = static_cast<std::uint32_t>(m_scratch_indices.size());
    return;
  }
  batch.vertices = m_scratch_vertices;
  batch.indices = m_scratch_indices;
  batch.index_count = static_cast<std::uint32_t>(batch.indices.size());
  if (batch.indices.size() % 2 == 1) batch.indices.push_back(0);
  if (size_buffer(device, batch.vertex_buffer, batch.vertex_capacity, batch.vertex_shrinks, batch.vertices.size(), false))
    m_bindings_changed = true;
  if (size_buffer(device, batch.index_buffer, batch.index_capacity, batch.index_shrinks, batch.indices.size(), true))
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

void SceneBatches::assign_slots(std::uint32_t width, std::uint32_t height) {
  const float w = static_cast<float>(std::max(width, 1u)), h = static_cast<float>(std::max(height, 1u));
  m_width = w;
  m_height = h;
  m_slot_of_key.clear();
  m_base_entries.clear();
  m_slot_refs.clear();
  m_slots_of_ref.clear();
  for (SceneBatch& b : m_batches) {
    const MeshTransform entry = transform_entry(b.translation, b.effective_viewport, w, h);
    TransformKey key;
    key.referenced = b.transform_refs && !b.transform_refs->empty();
    if (key.referenced) {
      key.refs = b.transform_refs;
      const bool rounded = b.effective_viewport.rounded & 1u;
      std::copy(entry.viewport_clip_rect.begin(), entry.viewport_clip_rect.end(), key.floats.begin());
      if (rounded) std::copy(b.effective_viewport.radii.begin(), b.effective_viewport.radii.end(), key.floats.begin() + 4);
      std::copy(entry.viewport_bounds.begin(), entry.viewport_bounds.end(), key.floats.begin() + 8);
    } else {
      key.entry = entry;
    }
    auto [it, inserted] = m_slot_of_key.try_emplace(key, static_cast<std::uint32_t>(m_base_entries.size()));
    if (inserted) {
      m_base_entries.push_back(entry);
      m_slot_refs.push_back(key.referenced ? b.transform_refs : nullptr);
      if (key.referenced)
        for (const RetainedNodeKey& r : *b.transform_refs) m_slots_of_ref[r].push_back(it->second);
    }
    b.transform_slot = it->second;
  }
  m_slots_valid = true;
}

void SceneBatches::sync_transforms(gpu::Device& device, TransformTable& table, const TransformOffsetMap& offsets,
                                   const TransformOffsetMap* previous, bool full) {
  m_dirty.clear();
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
    return e;
  };

  if (full || !previous || table.entries().size() != m_base_entries.size()) {
    m_final.resize(m_base_entries.size());
    for (std::uint32_t s = 0; s < m_base_entries.size(); ++s) m_final[s] = final_entry(s);
    const auto before = table.entries();
    table.upload(device, m_final);
    for (std::uint32_t s = 0; s < m_final.size(); ++s)
      if (s >= before.size() || std::memcmp(&before[s], &m_final[s], sizeof(MeshTransform)) != 0) m_dirty.push_back(s);
    return;
  }
  std::vector<std::uint32_t> candidates;
  auto changed = [&](const RetainedNodeKey& r) {
    if (auto it = m_slots_of_ref.find(r); it != m_slots_of_ref.end())
      candidates.insert(candidates.end(), it->second.begin(), it->second.end());
  };
  for (const auto& [key, offset] : offsets) {
    auto old = previous->find(key);
    if (old == previous->end() || !(old->second[0] == offset[0]) || !(old->second[1] == offset[1])) changed(key);
  }
  for (const auto& [key, offset] : *previous)
    if (!offsets.contains(key)) changed(key);
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  for (std::uint32_t s : candidates) {
    const MeshTransform next = final_entry(s);
    MeshTransform& current = table.entry(s);
    if (std::memcmp(&current, &next, sizeof(MeshTransform)) == 0) continue;
    current = next;
    m_dirty.push_back(s);
  }
  table.write_slots(device, m_dirty);
}

}  // namespace qim::vantrel_renderer
