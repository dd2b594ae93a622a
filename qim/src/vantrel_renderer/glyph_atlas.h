#pragma once
// Glyph atlases: coverage glyphs on single-channel pages (at most four),
// colour glyphs on one RGBA page, packed by shelves and never freed one by
// one; a reset empties them all. The map remembers where each glyph went.
// A page is packed as a full square, but its texture holds only the rows
// packed so far and grows (doubling) as shelves reach further down: a new
// page costs the driver a few hundred KiB to clear instead of a whole page.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gpu/gpu.h"
#include "vantrelGlyph/glyph_raster.h"

namespace qim::vantrel_renderer {

/// Identity of one rasterised glyph: its raster key, a small fixed-size
/// record that is compared and hashed as it is (looked up once per drawn glyph).
struct GlyphKey {
  vantrel_glyph::VantrelGlyphRasterKey raster;
  bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
  std::size_t operator()(const GlyphKey& k) const { return std::hash<vantrel_glyph::VantrelGlyphRasterKey>{}(k.raster); }
};

/// A rasterised glyph as the atlas receives it.
struct GlyphBitmap {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  float left = 0.0f;  // bitmap's top-left corner from the pen position, y down
  float top = 0.0f;
  std::vector<std::uint8_t> mask;                  // width × height coverage
  std::optional<std::vector<std::uint8_t>> colour;  // width × height × 4 RGBA, colour glyphs only
  struct PhaseStrip {
    std::uint32_t cell_width = 0;
    std::uint32_t cell_height = 0;
    std::uint8_t phases_x = 0;
    std::uint8_t phases_y = 0;
    std::vector<std::uint8_t> bytes;  // coverage of all cells, row by row
  };
  std::optional<PhaseStrip> phase_strip;
};

struct GpuGlyph {
  std::array<float, 2> offset{};
  std::array<float, 2> size{};
  std::uint64_t page = 0;
  std::array<float, 4> uv_rect{};
  std::array<float, 2> phase_step{};
  std::uint64_t last_used = 0;
  std::array<std::uint8_t, 2> phase_counts{1, 1};
  std::uint8_t colour_page = 0;
  std::uint8_t colour = 0;
  // Texel rows of the glyph's first cell and of one phase step: its v
  // coordinates are made again from them when its page's texture grows.
  std::uint32_t texel_top = 0;
  std::uint32_t step_rows = 0;
};

struct GlyphAtlasPage {
  std::shared_ptr<gpu::Texture> texture;
  std::shared_ptr<gpu::TextureView> view;
  std::shared_ptr<gpu::BindGroup> bind_group;
  std::uint64_t bytes_per_pixel = 1;
  std::uint32_t size = 2048;  // the square the shelves are packed in
  std::uint32_t rows = 0;     // the texture's height: the rows packed so far, rounded up to a power of two
  std::uint32_t cursor_x = 1;
  std::uint32_t cursor_y = 1;
  std::uint32_t shelf_height = 0;
};

class GlyphAtlases {
 public:
  static constexpr std::uint32_t kPageSize = 2048;
  static constexpr std::size_t kMaxAlphaPages = 4;
  static constexpr std::size_t kMaxColourPages = 1;
  /// A new page's texture height; it doubles as shelves reach past it.
  static constexpr std::uint32_t kFirstRows = 64;

  /// Creates the first alpha page at once; the others come on demand.
  GlyphAtlases(std::shared_ptr<gpu::Device> device, std::shared_ptr<gpu::BindGroupLayout> image_layout,
               std::shared_ptr<gpu::Sampler> sampler);

  /// A page's texture of `rows` rows alone, needing no program: the
  /// start-up's warm-up makes the first one for the window's device to take over.
  static std::shared_ptr<gpu::Texture> page_texture(gpu::Device& device, bool colour, std::uint32_t rows = kFirstRows);

  const GpuGlyph* lookup(const GlyphKey& key) const;
  /// Places, uploads and records a glyph not in the map yet; nothing when the
  /// bitmap is empty or fits no page (the glyph is then not drawn this frame).
  std::optional<GpuGlyph> place(const GlyphKey& key, const GlyphBitmap& bitmap);
  /// Marks a drawn glyph as used in the current epoch.
  void touch(const GlyphKey& key);

  /// Advanced at the start of every plan build.
  void advance_epoch();
  std::uint64_t epoch() const { return m_epoch; }
  /// Advanced by every reset; plan caches made before it are stale.
  std::uint64_t generation() const { return m_generation; }
  /// Advanced by every reset and every page growth: a growth changes the v
  /// coordinates of the glyphs already on the page, so glyph instances made
  /// before it (plan caches, a plan being built) are stale too.
  std::uint64_t uv_generation() const { return m_uv_generation; }
  bool forced_reset() const { return m_forced_reset; }
  void clear_forced_reset() { m_forced_reset = false; }
  /// Empties the map, keeps only the first alpha page (rewound) and drops the colour page.
  void reset();

  std::size_t glyph_count() const { return m_glyphs.size(); }
  const std::unordered_map<GlyphKey, GpuGlyph, GlyphKeyHash>& glyphs() const { return m_glyphs; }
  const std::vector<GlyphAtlasPage>& alpha_pages() const { return m_alpha; }
  const std::vector<GlyphAtlasPage>& colour_pages() const { return m_colour; }

 private:
  GlyphAtlasPage make_page(bool colour);
  /// Makes the texture of `pages[index]` at least `bottom` rows high,
  /// keeping what it holds, and moves its glyphs' v coordinates to match.
  void grow(std::vector<GlyphAtlasPage>& pages, std::size_t index, std::uint32_t bottom);

  std::shared_ptr<gpu::Device> m_device;
  std::shared_ptr<gpu::BindGroupLayout> m_layout;
  std::shared_ptr<gpu::Sampler> m_sampler;
  std::vector<GlyphAtlasPage> m_alpha;
  std::vector<GlyphAtlasPage> m_colour;
  std::unordered_map<GlyphKey, GpuGlyph, GlyphKeyHash> m_glyphs;
  // Glyphs larger than any page: warned about once, and never a reason to reset.
  std::unordered_set<GlyphKey, GlyphKeyHash> m_oversized;
  std::uint64_t m_epoch = 0;
  std::uint64_t m_generation = 0;
  std::uint64_t m_uv_generation = 0;
  bool m_forced_reset = false;
};

}  // namespace qim::vantrel_renderer
