#pragma once
// Images on the GPU: small ones packed into shared pages (at most eight),
// large ones in their own textures, pixel-less ones bound to a shared texture.
// Eviction drops what the frame's batches no longer draw. A page is packed
// as a full square, but its texture holds only the rows packed so far and
// grows (doubling) as shelves reach further down.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gpu/gpu.h"
#include "vantrel_renderer/interop/textures.h"

namespace qim::vantrel_renderer {

/// The fields of a scene image that uploading reads.
struct ImageSource {
  std::uint64_t id = 0;
  /// Tightly packed RGBA8 rows; null for an image that names a shared texture.
  std::shared_ptr<const std::vector<std::uint8_t>> pixels;
  std::uint64_t shared_texture_id = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  /// Nonzero for a frame of a stream: it takes over the texture of the
  /// stream's last frame when the size matches.
  std::uint64_t stream = 0;
};

struct ImageAtlasPage {
  std::shared_ptr<gpu::Texture> texture;
  std::shared_ptr<gpu::TextureView> view;
  std::shared_ptr<gpu::BindGroup> bind_group;
  std::uint64_t last_used = 0;
  std::uint32_t side = 0;  // the square the shelves are packed in
  std::uint32_t rows = 0;  // the texture's height: the rows packed so far, rounded up to a power of two
  std::uint32_t cursor_x = 1;
  std::uint32_t shelf_y = 1;
  std::uint32_t shelf_height = 0;
};

struct ImageAtlasEntry {
  std::uint64_t page = 0;
  std::array<float, 4> rect{};  // normalised left, top, right, bottom
  // The image's first and last texel rows plus one: its v coordinates are
  // made again from them when its page's texture grows.
  std::array<std::uint32_t, 2> texel_rows{};
};

struct GpuImageEntry {
  std::shared_ptr<gpu::Texture> texture;  // own texture only
  std::shared_ptr<gpu::TextureView> view;
  std::shared_ptr<const interop::SharedTexture> shared;  // shared texture only
  std::shared_ptr<gpu::BindGroup> bind_group;
  std::array<std::uint32_t, 2> size{};
  std::uint64_t texture_bytes = 0;
  std::uint64_t last_used = 0;
  std::uint8_t retain = 0;
};

/// The image_mix counters; counted only with metrics on.
struct ImageMixCounters {
  std::uint64_t page_uploads = 0;
  std::uint64_t page_reuses = 0;
  std::uint64_t page_fail_too_large = 0;
  std::uint64_t page_fail_empty_pixels = 0;
  std::uint64_t page_fail_full = 0;
  std::uint64_t direct_uploads = 0;
};

struct EvictionResult {
  std::size_t removed = 0;
  bool pages_reset = false;
};

class ImageAssets {
 public:
  static constexpr std::size_t kMaxPages = 8;
  /// A new page's texture height (or the page's side, if less); it doubles as shelves reach past it.
  static constexpr std::uint32_t kFirstRows = 64;

  ImageAssets(std::shared_ptr<gpu::Device> device, std::shared_ptr<gpu::BindGroupLayout> image_layout,
              std::shared_ptr<gpu::Sampler> sampler);

  /// A page's texture of `rows` rows (at most the page's side) alone,
  /// needing no program: the start-up's warm-up makes the first one for the
  /// window's device to take over.
  static std::shared_ptr<gpu::Texture> page_texture(gpu::Device& device, std::uint32_t rows = kFirstRows);

  /// Page edge for a device: its largest 2D texture, at least 1, at most 2048.
  static std::uint32_t page_edge_for(std::uint32_t max_texture_dimension);

  /// Makes every image drawable, in list order. `textures` is the last synced
  /// scene's resolved shared textures (null without one); `counters` is null
  /// when metrics are off.
  void upload(std::span<const ImageSource> images, std::uint64_t epoch, const interop::ExternalTextureMap* textures,
              std::uint64_t context_id, ImageMixCounters* counters);

  /// Drops entries the frame no longer draws and resets idle pages; see the
  /// retention and soft limit settings.
  EvictionResult evict(const std::unordered_set<std::uint64_t>& referenced, std::uint64_t epoch,
                       std::uint64_t retention_epochs, std::uint64_t soft_limit);

  const ImageAtlasEntry* atlas_entry(std::uint64_t id) const;
  const GpuImageEntry* cached(std::uint64_t id) const;
  std::optional<GpuImageEntry> remove(std::uint64_t id);
  const std::vector<ImageAtlasPage>& pages() const { return m_pages; }
  std::size_t cache_size() const { return m_cache.size(); }
  /// Texture bytes of every GPU-resident image (shared textures count nothing).
  std::uint64_t cached_texture_bytes() const;
  std::size_t placement_count() const { return m_atlas.size(); }
  /// Texture bytes of the pages.
  std::uint64_t page_texture_bytes() const;
  std::uint64_t page_generation() const { return m_page_generation; }
  std::uint32_t page_edge() const { return m_page_edge; }

 private:
  void upload_shared(const ImageSource& image, std::uint64_t epoch, const interop::ExternalTextureMap* textures,
                     std::uint64_t context_id);
  bool upload_to_atlas(const ImageSource& image, std::uint64_t epoch, ImageMixCounters* counters);
  void upload_own(const ImageSource& image, std::uint64_t epoch, ImageMixCounters* counters);
  /// A stream's frame: written into the texture of the stream's last frame
  /// when it is still held and of the same size, else uploaded as its own.
  void upload_stream(const ImageSource& image, std::uint64_t epoch, ImageMixCounters* counters);
  ImageAtlasPage make_page(std::uint64_t epoch);
  /// Makes the texture of page `index` at least `bottom` rows high, keeping
  /// what it holds, and moves its images' v coordinates to match.
  void grow(std::size_t index, std::uint32_t bottom);
  std::shared_ptr<gpu::BindGroup> bind(const std::shared_ptr<gpu::TextureView>& view);

  std::shared_ptr<gpu::Device> m_device;
  std::shared_ptr<gpu::BindGroupLayout> m_layout;
  std::shared_ptr<gpu::Sampler> m_sampler;
  std::uint32_t m_page_edge;
  std::uint32_t m_max_dimension;
  std::vector<ImageAtlasPage> m_pages;
  std::unordered_map<std::uint64_t, ImageAtlasEntry> m_atlas;
  // Insertion order is kept beside the map so soft-limit ties evict stably.
  std::unordered_map<std::uint64_t, GpuImageEntry> m_cache;
  std::vector<std::uint64_t> m_cache_order;
  /// Each stream's last uploaded frame (its id in m_cache, while held there).
  std::unordered_map<std::uint64_t, std::uint64_t> m_stream_frames;
  std::uint64_t m_page_generation = 0;
};

}  // namespace qim::vantrel_renderer
