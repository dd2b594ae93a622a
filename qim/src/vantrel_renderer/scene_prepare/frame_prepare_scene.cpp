/*
 * Decides how much of the cached scene the next frame can keep. An equal generation, scale and
 * viewport allow the items to be reused; the offsets are then shared too, or extended with the
 * changes since the cache was made. When the changes cannot be followed that far back, items are
 * built anew with empty offsets. Textures are looked up last, from the ids the chosen items name,
 * and the result becomes the new cache.
 */
#include "vantrel_renderer/scene_prepare/frame_prepare_scene.h"

#include <algorithm>
#include <vector>

#include "vantrel_renderer/interop/textures.h"

namespace qim::vantrel_renderer {

namespace {

std::vector<std::uint64_t> texture_ids(const PreparedItems& items) {
  // Images with pixels of their own are passed over. Sorting first lets unique drop every repeat,
  // so an id drawn twice is looked up once.
  std::vector<std::uint64_t> ids;
  for (const RenderItem& it : items)
    if (it.images)
      for (const ImageDraw& d : *it.images)
        if (d.image && !d.image->source.pixels) ids.push_back(d.image->source.shared_texture_id);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

/// Folds the changes after the cached sequence into a private copy of the
/// offsets; absent when the queue no longer reaches back to the cache.
std::shared_ptr<const TransformOffsetMap> apply_changes(const PreparedScene& cache, SceneSource& source) {
  const auto changes = source.transform_changes();
  if (changes.empty() || changes.back().sequence != source.transform_sequence()) return nullptr;
  // With the cache at sequence 5, a queue starting at 6 or earlier covers everything since, while
  // one starting at 7 has lost 6.
  if (changes.front().sequence > cache.transform_sequence + 1) return nullptr;  // a change was dropped
  // A frame in flight may still hold the cached map, so it is copied, not changed.
  auto offsets = std::make_shared<TransformOffsetMap>(cache.offsets ? *cache.offsets : TransformOffsetMap{});
  for (const TransformChange& c : changes) {
    // Already part of the copied offsets; adding it again would move the node twice.
    if (c.sequence <= cache.transform_sequence) continue;
    Vec2& o = (*offsets)[c.key];
    o[0] += c.delta[0];
    o[1] += c.delta[1];
  }
  return offsets;
}

}  // namespace

PreparedScene frame_prepare_scene(std::optional<PreparedScene>& cache, SceneSource& source, Clock::time_point start) {
  if (source.layout_dirty()) source.ensure_layout();
  PreparedScene out;
  out.frame_start = start;
  out.scene_generation = source.scene_generation();
  out.viewport = source.viewport();
  out.scale = source.scale();

  const bool usable = cache && cache->scene_generation == out.scene_generation && cache->scale == out.scale &&
                      cache->viewport[0] == out.viewport[0] && cache->viewport[1] == out.viewport[1];
  bool reused_items = false;
  if (usable && cache->transform_sequence == source.transform_sequence()) {
    out.items = cache->items;
    out.offsets = cache->offsets;
    reused_items = true;
  } else if (usable && cache->transform_sequence < source.transform_sequence() && !source.layout_dirty() &&
             !source.full_rebuild_pending()) {
    if (auto offsets = apply_changes(*cache, source)) {
      out.items = cache->items;
      out.offsets = std::move(offsets);
      reused_items = true;
    }
  }
  if (!reused_items) {
    out.items = std::make_shared<const PreparedItems>(source.build_items());
    out.offsets = std::make_shared<const TransformOffsetMap>();
  }

  const std::vector<std::uint64_t> ids = texture_ids(*out.items);
  auto& registry = interop::SharedTextureRegistry::instance();
  if (ids.empty()) {
    // reused_items implies a filled cache, so it is tested before the cache is read.
    out.textures = reused_items && cache->textures ? cache->textures
                                                   : std::make_shared<const interop::ExternalTextureMap>();
  } else {
    // Read before the lookups, so a registry change during them leaves an older number in the
    // cache and the next frame looks again.
    const std::uint64_t generation = registry.generation();
    if (reused_items && cache->textures && cache->texture_generation == generation) {
      out.textures = cache->textures;
    } else {
      auto map = std::make_shared<interop::ExternalTextureMap>();
      for (std::uint64_t id : ids)
        if (auto t = registry.find(id)) map->emplace(id, std::move(t));
      out.textures = std::move(map);
    }
    out.texture_generation = generation;
  }
  out.transform_sequence = source.transform_sequence();
  out.clear_colour = source.background_colour();
  cache = out;
  return out;
}

}  // namespace qim::vantrel_renderer
