/*
 * Lays out each atlas entry as text at its own font size, rasterises it into a coverage cell,
 * packs the cells onto shelves and writes them into one RGBA image. An entry's position in the
 * list is its glyph number, so list order, cell order and the finished glyph table must agree.
 * Caption and brand letter positions come from the same layout step, divided by the font size so
 * that they are in ems. One font engine serves the whole build.
 */
#include "animated_logo/glyph_atlas.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "vantrelGlyph/glyph_engine.h"
#include "vantrelGlyph/glyph_raster.h"
#include "vantrelGlyph/text_layout.h"

namespace qim_app_shared::animated_logo {
namespace {

namespace vg = qim::vantrel_glyph;

// Order matters: 0..13 are punctuation, 14..23 digits, 24..49 capitals and 50..54 the brand
// letters.
constexpr std::string_view kSymbols = "-,:;.+*/=<>?@#0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZtavik";
constexpr std::string_view kBrand = "tavik";
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Glyphs 108..114. The fourth string is one character in two UTF-8 bytes, so these are strings
// rather than chars.
constexpr std::string_view kSparks[7] = {">", "+", ";", "\xC2\xAC", "#", "@", "~"};

struct Entry {
  std::string text;
  float font_px;
  vg::FontWeight weight;
};

struct Cell {
  std::vector<std::uint8_t> coverage;
  int width = 1, height = 1;
  float font_px = 1;
};

// Fixes the numbering: 0..54 symbols, 55 the brand word, 56..107 the letters, 108..114 the sparks.
// Inserting an entry shifts every later number, including the 55 and 56 written out below.
std::vector<Entry> entries(float s) {
  std::vector<Entry> out;
  out.reserve(kAtlasGlyphs);
  for (std::size_t i = 0; i < kSymbols.size(); ++i)
    out.push_back({std::string(1, kSymbols[i]), i < 50 ? 10 * s : 17 * s, i < 50 ? vg::FontWeight::Normal : vg::FontWeight::Bold});
  out.push_back({std::string(kBrand), 17 * s, vg::FontWeight::Bold});
  for (char c : kLetters) out.push_back({std::string(1, c), 24 * s, vg::FontWeight::Normal});
  for (std::string_view spark : kSparks) out.push_back({std::string(spark), 24 * s, vg::FontWeight::Normal});
  return out;
}

void lay_out(vg::TextLayout& layout, vg::GlyphEngine& engine, std::string_view text, float font_px,
             vg::FontWeight weight) {
  vg::TextLayoutRequest r;
  r.text = text;
  r.font_size = font_px;
  r.line_height = 1.2f * font_px;
  // Unbounded, so the width never forces a line break.
  r.max_width = INFINITY;
  r.max_height = INFINITY;
  r.weight = weight;
  r.family = vg::FontFamily::Monospace;
  vg::glyph_layout_text(layout, engine, r);
}

Cell rasterise(vg::GlyphEngine& engine, const vg::TextLayout& layout, float font_px) {
  struct Placed {
    std::shared_ptr<const vg::GlyphRaster> raster;
    int x, y;
  };
  std::vector<Placed> placed;
  // Starts from the layout box and only grows, so ink outside the box is kept and blank margins
  // inside it stay part of the cell.
  int x0 = 0, y0 = 0, x1 = int(std::ceil(layout.width)), y1 = int(std::ceil(layout.height));
  for (const vg::GlyphPlacement& g : layout.glyphs) {
    vg::VantrelGlyphRasterKey key;
    key.glyph_id = g.glyph_id;
    key.size_quarter_px = g.size_quarter_px;
    key.font = g.font;
    key.weight = g.weight;
    key.style = g.style;
    key.family = g.family;
    auto raster = vg::glyph_rasterize(engine, key);
    const int gx = int(std::lround(g.draw_x)) + raster->left, gy = int(std::lround(g.draw_y)) + raster->top;
    x0 = std::min(x0, gx), y0 = std::min(y0, gy);
    x1 = std::max(x1, gx + int(raster->width)), y1 = std::max(y1, gy + int(raster->height));
    placed.push_back({std::move(raster), gx, gy});
  }
  Cell cell;
  cell.width = std::max(x1 - x0, 1);
  cell.height = std::max(y1 - y0, 1);
  cell.font_px = font_px;
  cell.coverage.assign(std::size_t(cell.width) * cell.height, 0);
  for (const Placed& p : placed) {
    if (!p.raster->mask) continue;
    const auto& src = *p.raster->mask;
    for (std::uint32_t row = 0; row < p.raster->height; ++row)
      for (std::uint32_t col = 0; col < p.raster->width; ++col) {
        // Subtracting x0 and y0, which are never positive, moves ink left of or above the layout
        // origin to a non-negative index.
        const std::size_t at = std::size_t(p.y - y0 + int(row)) * cell.width + std::size_t(p.x - x0 + int(col));
        const unsigned s = src[std::size_t(row) * p.raster->width + col];
        unsigned d = cell.coverage[at];
        // Accumulates coverage instead of overwriting, so overlapping glyph boxes don't erase each
        // other: 128 over 128 gives 128 + 127 * 128 / 255 = 191.
        cell.coverage[at] = std::uint8_t(d + (255 - d) * s / 255);
      }
  }
  return cell;
}

LogoCaption caption(vg::GlyphEngine& engine, std::string_view text, float s) {
  vg::TextLayout layout;
  lay_out(layout, engine, text, 24 * s, vg::FontWeight::Normal);
  LogoCaption out;
  for (const vg::GlyphPlacement& g : layout.glyphs) {
    const char c = text[g.text_start];
    int letter = -1;
    if (c >= 'A' && c <= 'Z') letter = c - 'A';
    if (c >= 'a' && c <= 'z') letter = 26 + (c - 'a');
    // Spaces and plus signs get no particle and don't advance k, yet they still count in the
    // layout's width, so the gaps remain.
    if (letter < 0) continue;
    const std::uint64_t k = out.letters.size();
    // For the 15 letters of the second caption k ends at 14, giving particle 17 + 13 * 14 = 199,
    // still within the sphere's 0..215.
    out.letters.push_back({17 + 13 * k, 56 + std::uint64_t(letter), (g.x + g.advance / 2 - layout.width / 2) / (24 * s)});
  }
  out.width_em = layout.width / (24 * s);
  return out;
}

}  // namespace

BuiltAtlas logo_atlas_build(float s) {
  auto engine = vg::font_registry_load_builtin();
  BuiltAtlas built;
  built.atlas.captions = {caption(*engine, kCaptionZero, s), caption(*engine, kCaptionOne, s)};

  std::vector<Cell> cells;
  cells.reserve(kAtlasGlyphs);
  vg::TextLayout layout;
  const auto list = entries(s);
  for (std::size_t i = 0; i < list.size(); ++i) {
    lay_out(layout, *engine, list[i].text, list[i].font_px, list[i].weight);
    cells.push_back(rasterise(*engine, layout, list[i].font_px));
    // The brand word's layout has to be read here, before the next entry reuses the object.
    if (i == 55) {
      for (const vg::GlyphPlacement& g : layout.glyphs)
        if (g.text_start < 5) built.brand_offsets[g.text_start] = (g.x + g.advance / 2 - layout.width / 2) / (17 * s);
    }
  }

  int widest = 0;
  for (const Cell& c : cells) widest = std::max(widest, c.width);
  // The extra 4 leaves a margin of 2 on both sides of even the widest cell, so each cell fits on
  // an empty shelf.
  const int W = std::max(int(std::ceil(128 * s)), widest + 4);
  std::vector<std::array<int, 2>> at(cells.size());
  int x = 2, y = 2, row = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    // With W = 128, a 12 pixel cell fits at x = 114 (114 + 12 + 2 = 128) but starts a new shelf
    // from x = 115.
    if (x + c.width + 2 > W) {
      y += row + 4;
      x = 2;
      row = c.height;
    } else {
      row = std::max(row, c.height);
    }
    at[i] = {x, y};
    // Neighbouring cells stay 4 pixels apart, which keeps filtered sampling at a cell's edge from
    // picking up the next glyph.
    x += c.width + 4;
  }
  const int H = y + row + 2;

  std::vector<std::uint8_t> pixels(std::size_t(W) * H * 4, 0);
  built.atlas.glyphs.resize(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    for (int r = 0; r < c.height; ++r)
      for (int col = 0; col < c.width; ++col) {
        const std::uint8_t v = c.coverage[std::size_t(r) * c.width + col];
        std::uint8_t* p = &pixels[(std::size_t(at[i][1] + r) * W + std::size_t(at[i][0] + col)) * 4];
        p[0] = p[1] = p[2] = p[3] = v;  // white premultiplied by coverage
      }
    // The texture rectangle is relative to the final W and H, so it can only be computed once
    // packing has ended.
    built.atlas.glyphs[i] = {{float(at[i][0]) / float(W), float(at[i][1]) / float(H), float(at[i][0] + c.width) / float(W),
                              float(at[i][1] + c.height) / float(H)},
                             {float(c.width) / c.font_px, float(c.height) / c.font_px}};
  }
  auto image = qim::vantrel_image::image_rgba8_new(std::uint32_t(W), std::uint32_t(H), true, std::move(pixels));
  built.image = std::make_shared<const qim::vantrel_image::RgbaImage>(std::move(*image));
  return built;
}

}  // namespace qim_app_shared::animated_logo
