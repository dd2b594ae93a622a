/*
 * Packs rasterised glyphs into 2048-texel pages and works out the texture coordinates for drawing
 * them. A glyph missing from the map goes through place, which picks its source bytes, finds shelf
 * room, grows the page's texture if the shelf reaches past it, uploads and records the entry.
 * Entries hold normalised v coordinates, so grow rewrites those of its page and advances the uv
 * generation. When no page has room, place only raises a flag; nothing is evicted until reset is
 * called.
 */
#include "vantrel_renderer/glyph_atlas.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "base/log.h"
#include "vantrel_renderer/saturating.h"

namespace qim::vantrel_renderer {

namespace {
constexpr std::string_view kTarget = "qim::vantrel_renderer::runtime";
// 2045 plus the two gutter texels added by place is 2047, the largest side that the first check in
// allocate lets through.
constexpr std::uint32_t kMaxRegion = GlyphAtlases::kPageSize - 3;

// Top-left texel of the reserved area, gutter included; the glyph's own texels start further in.
struct Allocation {
  std::uint32_t x, y;
};

/// Shelf first fit in one page; may close the current shelf even when the
/// page is then given up, so later glyphs start on the fresh shelf.
std::optional<Allocation> allocate(GlyphAtlasPage& page, std::uint32_t w, std::uint32_t h) {
  const std::uint32_t s = page.size;
  if (std::max(w, h) >= s) return std::nullopt;
  // Too wide for what is left of the shelf: the next one starts a texel below the tallest entry.
  // With cursor_x 2000 and w 60 the sum 2060 passes 2048, so a shelf at y 1 of height 22 is
  // followed by one at y 24.
  if (sat_add(page.cursor_x, w) >= s) {
    page.cursor_x = 1;
    page.cursor_y = sat_add(sat_add(page.cursor_y, page.shelf_height), 1u);
    page.shelf_height = 0;
  }
  if (sat_add(page.cursor_y, h) >= s) return std::nullopt;
  Allocation a{page.cursor_x, page.cursor_y};
  page.cursor_x = sat_add(page.cursor_x, w);
  // The open shelf may still get taller, because nothing is placed below it until it is closed.
  page.shelf_height = std::max(page.shelf_height, h);
  return a;
}
}  // namespace

GlyphAtlases::GlyphAtlases(std::shared_ptr<gpu::Device> device, std::shared_ptr<gpu::BindGroupLayout> image_layout,
                           std::shared_ptr<gpu::Sampler> sampler)
    : m_device(std::move(device)), m_layout(std::move(image_layout)), m_sampler(std::move(sampler)) {
  // There is at least one alpha page from here on, and reset relies on it when it rewinds the
  // front page.
  m_alpha.push_back(make_page(false));
}

std::shared_ptr<gpu::Texture> GlyphAtlases::page_texture(gpu::Device& device, bool colour, std::uint32_t rows) {
  // A copy source too: a page that grows copies its rows into its next texture.
  return device.create_texture({colour ? "qim glyph colour atlas texture" : "qim glyph alpha atlas texture",
                                {kPageSize, rows},
                                colour ? gpu::TextureFormat::Rgba8UnormSrgb : gpu::TextureFormat::R8Unorm,
                                gpu::usage::kCopySrc | gpu::usage::kCopyDst | gpu::usage::kTextureBinding,
                                {}});
}

GlyphAtlasPage GlyphAtlases::make_page(bool colour) {
  GlyphAtlasPage page;
  page.bytes_per_pixel = colour ? 4 : 1;
  page.size = kPageSize;
  page.rows = kFirstRows;
  page.texture = page_texture(*m_device, colour, page.rows);
  page.view = m_device->create_view(page.texture, {});
  page.bind_group = m_device->create_bind_group(
      {"qim glyph atlas bind group", m_layout, {{0, nullptr, 0, 0, page.view}, {1, nullptr, 0, 0, nullptr, m_sampler}}});
  return page;
}

void GlyphAtlases::grow(std::vector<GlyphAtlasPage>& pages, std::size_t index, std::uint32_t bottom) {
  GlyphAtlasPage& page = pages[index];
  // Starting from at least 1 keeps the doubling from sticking at zero. A page of 64 rows asked to
  // reach row 200 goes to 128, then 256.
  std::uint32_t rows = std::max(page.rows, 1u);
  while (rows < bottom && rows < page.size) rows = std::min(sat_mul(rows, 2u), page.size);
  if (rows == page.rows) return;
  const bool colour = page.bytes_per_pixel == 4;
  auto texture = page_texture(*m_device, colour, rows);
  // The rows packed so far keep their place; the new rows start cleared, as
  // a whole page's did, so every glyph keeps its empty gutter.
  gpu::CommandEncoder encoder("qim glyph atlas growth");
  // The extent uses the old row count, so page.rows may change only after this copy is recorded.
  encoder.copy_texture_to_texture({page.texture, {0, 0}, texture, {0, 0}, {page.size, page.rows}});
  m_device->queue().submit({encoder.finish()});
  page.texture = std::move(texture);
  page.rows = rows;
  page.view = m_device->create_view(page.texture, {});
  // The bind group refers to the view of the replaced texture, so it has to be made again as well.
  page.bind_group = m_device->create_bind_group(
      {"qim glyph atlas bind group", m_layout, {{0, nullptr, 0, 0, page.view}, {1, nullptr, 0, 0, nullptr, m_sampler}}});
  const float s = static_cast<float>(rows);
  // Alpha and colour pages are both numbered from 0, so index and kind must both match.
  // Coordinates come from whole texel rows instead of rescaled floats: texel_top 10 gives v 10/64
  // before and 10/128 after a doubling. u stays, as the width is fixed.
  for (auto& [key, g] : m_glyphs) {
    if (g.page != index || (g.colour_page != 0) != colour) continue;
    const float v0 = static_cast<float>(g.texel_top);
    g.uv_rect[1] = v0 / s;
    g.uv_rect[3] = (v0 + g.size[1]) / s;
    g.phase_step[1] = static_cast<float>(g.step_rows) / s;
  }
  m_uv_generation = sat_add(m_uv_generation, std::uint64_t{1});
}

// The pointer leads into the map and is good until reset clears it; looking up does not mark the
// glyph as used, touch does.
const GpuGlyph* GlyphAtlases::lookup(const GlyphKey& key) const {
  auto it = m_glyphs.find(key);
  return it == m_glyphs.end() ? nullptr : &it->second;
}

std::optional<GpuGlyph> GlyphAtlases::place(const GlyphKey& key, const GlyphBitmap& bitmap) {
  const std::uint32_t w = bitmap.width, h = bitmap.height;
  if (w == 0 || h == 0) return std::nullopt;

  // Region and source bytes: a valid phase strip, else colour, else coverage.
  std::uint32_t region_w = w, region_h = h, inset = 0;
  const std::vector<std::uint8_t>* bytes = &bitmap.mask;
  bool colour = false;
  const auto& strip = bitmap.phase_strip;
  bool strip_valid = false;
  if (strip && strip->phases_x != 0 && strip->phases_y != 0 && strip->cell_width >= sat_add(w, 2u) &&
      strip->cell_height >= sat_add(h, 2u)) {
    // A 10x12 glyph in 12x14 cells with 4x1 phases needs 12 * 4 * 14 * 1 = 672 bytes. Any other
    // length rejects the strip, and the colour or mask bytes are used instead.
    const std::uint32_t expected =
        sat_mul(sat_mul(sat_mul(strip->cell_width, std::uint32_t{strip->phases_x}), strip->cell_height),
                std::uint32_t{strip->phases_y});
    strip_valid = strip->bytes.size() == expected;
  }
  if (strip_valid) {
    region_w = sat_mul(strip->cell_width, std::uint32_t{strip->phases_x});
    region_h = sat_mul(strip->cell_height, std::uint32_t{strip->phases_y});
    // Each cell is at least two texels larger than the glyph each way, and the glyph is taken to
    // start one texel inside it.
    inset = 1;
    bytes = &strip->bytes;
  } else if (bitmap.colour && bitmap.colour->size() == std::size_t{w} * h * 4) {
    colour = true;
    bytes = &*bitmap.colour;
  }
  std::vector<GlyphAtlasPage>& pages = colour ? m_colour : m_alpha;
  const char* kind = colour ? "colour" : "alpha";

  if (region_w > kMaxRegion || region_h > kMaxRegion) {
    // It can never fit: resetting the atlases would not help, so warn once
    // per glyph and leave the reset policy alone.
    if (m_oversized.insert(key).second && log::enabled(log::Level::Warn))
      log::warn(kTarget, fmt::format("glyph {} atlas pages are full; skipping glyph key={} bitmap={}x{} pages={}",
                                     kind, vantrel_glyph::debug_string(key.raster), region_w, region_h, pages.size()));
    return std::nullopt;
  }
  const std::size_t needed =
      std::size_t{region_w} * region_h * (colour ? 4u : 1u);
  if (bytes->size() < needed) return std::nullopt;  // a short coverage mask cannot be uploaded safely

  // One gutter texel on each side; the size check above keeps these sums from overflowing.
  const std::uint32_t alloc_w = region_w + 2, alloc_h = region_h + 2;
  std::optional<Allocation> at;
  std::size_t page_index = 0;
  for (; page_index < pages.size(); ++page_index)
    if ((at = allocate(pages[page_index], alloc_w, alloc_h))) break;
  const std::size_t limit = colour ? kMaxColourPages : kMaxAlphaPages;
  if (!at && pages.size() < limit) {
    pages.push_back(make_page(colour));
    page_index = pages.size() - 1;
    at = allocate(pages.back(), alloc_w, alloc_h);
  }
  if (!at) {
    // Only a request: the caller reads it through forced_reset, and this glyph stays out of the
    // map.
    m_forced_reset = true;
    if (log::enabled(log::Level::Warn))
      log::warn(kTarget, fmt::format("glyph {} atlas pages are full; skipping glyph key={} bitmap={}x{} pages={}",
                                     kind, vantrel_glyph::debug_string(key.raster), region_w, region_h, pages.size()));
    return std::nullopt;
  }

  // Growing comes before the upload and before t is read below, so the new glyph gets coordinates
  // for the final height. At y 60 with alloc_h 20 the bottom is 80, so 64 rows become 128.
  if (pages[page_index].rows < at->y + alloc_h) grow(pages, page_index, at->y + alloc_h);
  GlyphAtlasPage& page = pages[page_index];
  const std::uint32_t bpp = static_cast<std::uint32_t>(page.bytes_per_pixel);
  m_device->queue().write_texture(*page.texture, {at->x + 1, at->y + 1}, {region_w, region_h},
                                  std::span<const std::uint8_t>(bytes->data(), needed), bpp * region_w);

  // u over the page's width, v over its texture's rows (see grow).
  const float s = static_cast<float>(page.size), t = static_cast<float>(page.rows);
  GpuGlyph g;
  g.offset = {bitmap.left, bitmap.top};
  g.size = {static_cast<float>(w), static_cast<float>(h)};
  g.page = page_index;
  g.texel_top = at->y + 1 + inset;
  g.step_rows = strip_valid ? strip->cell_height : h;
  const float u0 = static_cast<float>(at->x + 1 + inset), v0 = static_cast<float>(g.texel_top);
  // Covers just the w x h glyph in the first phase cell, without the cell's border.
  g.uv_rect = {u0 / s, v0 / t, (u0 + static_cast<float>(w)) / s, (v0 + static_cast<float>(h)) / t};
  if (strip_valid) {
    // Distance from one phase cell to the next; adding multiples of it to uv_rect selects another
    // phase.
    g.phase_step = {static_cast<float>(strip->cell_width) / s, static_cast<float>(strip->cell_height) / t};
    g.phase_counts = {strip->phases_x, strip->phases_y};
  } else {
    g.phase_step = {static_cast<float>(w) / s, static_cast<float>(h) / t};
  }
  g.last_used = m_epoch;
  g.colour_page = colour ? 1 : 0;
  g.colour = colour ? 1 : 0;
  m_glyphs[key] = g;
  // This is a copy: a later grow corrects the map's entry but not this one.
  return g;
}

void GlyphAtlases::touch(const GlyphKey& key) {
  auto it = m_glyphs.find(key);
  if (it != m_glyphs.end()) it->second.last_used = m_epoch;
}

void GlyphAtlases::advance_epoch() { m_epoch = sat_add(m_epoch, std::uint64_t{1}); }

void GlyphAtlases::reset() {
  m_glyphs.clear();
  // The surviving page keeps its texture at the height it has grown to, so refilling it needs no
  // new growth up to there.
  m_alpha.resize(1);
  m_colour.clear();
  m_alpha.front().cursor_x = 1;
  m_alpha.front().cursor_y = 1;
  m_alpha.front().shelf_height = 0;
  m_generation = sat_add(m_generation, std::uint64_t{1});
  m_uv_generation = sat_add(m_uv_generation, std::uint64_t{1});
  m_forced_reset = false;
}

}  // namespace qim::vantrel_renderer
