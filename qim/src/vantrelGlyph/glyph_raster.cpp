// Glyph rasterisation with FreeType and the engine's bounded raster cache.
// Colour emoji come from the face's colour bitmap strikes or colour layers;
// glyphs none of those draw fall back to the face's SVG table.

#include "vantrelGlyph/glyph_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "vantrelGlyph/emoji_svg.h"
#include "vantrelGlyph/engine_internal.h"
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include "base/log.h"
#include "vantrel_image/pixel_ops.h"

namespace qim::vantrel_glyph {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Stands for a glyph with nothing to draw: zero width and height, but a non-null mask, so readers
// need no null check.
std::shared_ptr<const GlyphRaster> empty_raster() {
  auto r = std::make_shared<GlyphRaster>();
  r->mask = std::make_shared<const Bytes>();
  return r;
}

// Opens the library and the file's face on first use and keeps both for later calls. FreeType
// reads the font bytes in place, so they must outlive the face. After a failed open the pointer is
// null again and the next call retries.
FT_Face ft_face(GlyphEngine::Impl& e, FaceFile& file) {
  if (!e.ft_library && FT_Init_FreeType(&e.ft_library) != 0) return nullptr;
  if (!file.ft_face) {
    if (FT_New_Memory_Face(e.ft_library, file.data.data(), FT_Long(file.data.size()), FT_Long(file.index),
                           &file.ft_face) != 0) {
      file.ft_face = nullptr;
    }
  }
  return file.ft_face;
}

// Sets the weight axis of a variable font and leaves static files alone. It has to run for each
// glyph drawn, since the face is shared and keeps the coordinates of the previous call.
void apply_weight(FT_Library lib, FT_Face face, FontWeight weight) {
  if (!FT_HAS_MULTIPLE_MASTERS(face)) return;
  FT_MM_Var* mm = nullptr;
  if (FT_Get_MM_Var(face, &mm) != 0) return;
  std::vector<FT_Fixed> coords(mm->num_axis);
  for (FT_UInt a = 0; a < mm->num_axis; ++a) {
    coords[a] = mm->axis[a].def;
    // Axis values are 16.16 fixed point, so 700 becomes 45875200. Other axes keep their defaults.
    if (mm->axis[a].tag == FT_MAKE_TAG('w', 'g', 'h', 't')) coords[a] = FT_Fixed(weight_value(weight)) << 16;
  }
  FT_Set_Var_Design_Coordinates(face, FT_UInt(coords.size()), coords.data());
  FT_Done_MM_Var(lib, mm);
}

/// Area-averages a premultiplied RGBA bitmap to a new size (colour strikes
/// come at one fixed size and are scaled to the requested pixels per em).
Bytes resample_area(const Bytes& src, int sw, int sh, int dw, int dh) {
  Bytes out(std::size_t(dw) * dh * 4);
  const double fx = double(sw) / dw, fy = double(sh) / dh;
  for (int y = 0; y < dh; ++y) {
    // The row range is rounded outwards and holds at least one row. Going from 10 rows to 4, each
    // step is 2.5: output row 0 averages source rows 0 to 2 and row 1 averages 2 to 4, so row 2
    // counts in both. Columns work alike.
    const int y0 = int(std::floor(y * fy)), y1 = std::max(y0 + 1, int(std::ceil((y + 1) * fy)));
    for (int x = 0; x < dw; ++x) {
      const int x0 = int(std::floor(x * fx)), x1 = std::max(x0 + 1, int(std::ceil((x + 1) * fx)));
      unsigned sum[4] = {0, 0, 0, 0};
      unsigned n = 0;
      for (int sy = y0; sy < std::min(y1, sh); ++sy)
        for (int sx = x0; sx < std::min(x1, sw); ++sx) {
          const std::size_t at = (std::size_t(sy) * sw + sx) * 4;
          // Because the colours are premultiplied, transparent pixels add no colour of their own
          // and edges keep their tint.
          for (int c = 0; c < 4; ++c) sum[c] += src[at + c];
          ++n;
        }
      const std::size_t o = (std::size_t(y) * dw + x) * 4;
      // Adding half of n rounds to nearest: a sum of 5 over 2 pixels gives 3.
      for (int c = 0; c < 4; ++c) out[o + c] = std::uint8_t(n ? (sum[c] + n / 2) / n : 0);
    }
  }
  return out;
}

/// Where a bitmap lands once its strike is resized by `scale`.
struct StrikePlacement {
  int width = 0;
  int height = 0;
  int left = 0;
  // Still counted upwards from the baseline, as FreeType has it; from_bitmap() flips the sign.
  int top = 0;
  bool resample = false;
};

/// The largest raster drawn, for strikes, outlines and SVG emoji alike: a
/// huge font size must not allocate hundreds of megabytes for one glyph.
bool within_raster_cap(std::int64_t width, std::int64_t height) {
  // Both sides are tested before the product. 4096 by 256 is exactly 1048576 and passes, 4096 by
  // 257 does not.
  return width <= 4096 && height <= 4096 && width * height <= 1048576;
}

/// Nothing when the resized bitmap would be too large.
std::optional<StrikePlacement> place_strike(const FT_GlyphSlot slot, int w, int h, double scale) {
  StrikePlacement p{w, h, slot->bitmap_left, slot->bitmap_top, false};
  // At a scale of 1 the bitmap keeps its own size and offsets, and no resampling is asked for.
  if (std::fabs(scale - 1.0) <= 1e-6) return p;
  // A 136 by 128 bitmap from a 109 px strike, wanted at 32 px, has scale 0.294 and becomes 40 by
  // 38. The floor of 1 keeps a thin glyph visible and spares resample_area() a division by zero.
  p.width = std::max(1, int(std::lround(w * scale)));
  p.height = std::max(1, int(std::lround(h * scale)));
  if (!within_raster_cap(p.width, p.height)) return std::nullopt;
  p.left = int(std::lround(p.left * scale));
  p.top = int(std::lround(p.top * scale));
  p.resample = true;
  return p;
}

/// Converts FreeType's bitmap to a raster; `scale` resizes fixed-size strikes.
std::shared_ptr<GlyphRaster> from_bitmap(const FT_GlyphSlot slot, double scale) {
  const FT_Bitmap& bm = slot->bitmap;
  const int w = int(bm.width), h = int(bm.rows);
  // Null here means nothing to draw. For emoji it sends draw() on to its next source; otherwise
  // glyph_rasterize() puts the empty raster in its place.
  if (w == 0 || h == 0) return nullptr;
  const auto placed = place_strike(slot, w, h, scale);
  if (!placed) return nullptr;
  const int dw = placed->width, dh = placed->height;
  auto r = std::make_shared<GlyphRaster>();
  r->width = std::uint32_t(dw);
  r->height = std::uint32_t(dh);
  r->left = placed->left;
  // FreeType measures the top edge upwards from the baseline and GlyphRaster downwards, so 30
  // becomes -30.
  r->top = -placed->top;
  if (bm.pixel_mode == FT_PIXEL_MODE_BGRA) {
    Bytes rgba(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
      // Rows may be padded, so the step between them is the pitch, not the pixel width.
      const std::uint8_t* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
      for (int x = 0; x < w; ++x) {
        const std::size_t o = (std::size_t(y) * w + x) * 4;
        // FreeType stores blue first; red and blue trade places here.
        rgba[o] = row[x * 4 + 2];
        rgba[o + 1] = row[x * 4 + 1];
        rgba[o + 2] = row[x * 4];
        rgba[o + 3] = row[x * 4 + 3];
      }
    }
    if (placed->resample) rgba = resample_area(rgba, w, h, dw, dh);
    // FreeType premultiplies in encoded space; bring the pixels into the
    // linear-premultiplied convention the renderer samples.
    Bytes mask(std::size_t(dw) * dh);
    // Coverage is the alpha channel, copied out before `rgba` is moved into the raster below.
    for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = rgba[i * 4 + 3];
    vantrel_image::rgba8_linearize_premultiplied(rgba);
    r->colour = std::make_shared<const Bytes>(std::move(rgba));
    r->mask = std::make_shared<const Bytes>(std::move(mask));
    return r;
  }
  Bytes mask(std::size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
    for (int x = 0; x < w; ++x) {
      std::uint8_t v = 0;
      switch (bm.pixel_mode) {
        case FT_PIXEL_MODE_GRAY: v = row[x]; break;
        // Eight pixels share a byte, leftmost in the highest bit: x = 10 reads byte 1 with mask
        // 0x20.
        case FT_PIXEL_MODE_MONO: v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0; break;
        case FT_PIXEL_MODE_LCD: v = row[x]; break;
        default: v = 0;
      }
      mask[std::size_t(y) * w + x] = v;
    }
  }
  if (placed->resample) {
    // A fixed-size monochrome strike, scaled like the colour ones.
    Bytes as_rgba(mask.size() * 4, 0);
    // The coverage travels in the alpha channel with the colours at zero, so the four-channel
    // resampler serves here too.
    for (std::size_t i = 0; i < mask.size(); ++i) as_rgba[i * 4 + 3] = mask[i];
    as_rgba = resample_area(as_rgba, w, h, dw, dh);
    mask.assign(std::size_t(dw) * dh, 0);
    for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = as_rgba[i * 4 + 3];
  }
  r->mask = std::make_shared<const Bytes>(std::move(mask));
  return r;
}

// Draws at whatever size and weight the face currently has, so the caller must set both first.
std::shared_ptr<GlyphRaster> render_outline(FT_Face face, FT_UInt glyph, FT_Int32 extra_flags) {
  if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | extra_flags) != 0) return nullptr;
  if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    // Measure before rendering: FreeType would allocate the whole bitmap.
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    // The box is in 1/64 pixel. The extra 2 covers edges that cut into pixels on both sides: from
    // -10 to 650 gives 10 + 2 = 12, and the outline does touch pixel columns -1 to 10.
    const std::int64_t w = (std::int64_t(box.xMax) - box.xMin) / 64 + 2;
    const std::int64_t h = (std::int64_t(box.yMax) - box.yMin) / 64 + 2;
    if (!within_raster_cap(w, h)) {
      // The raster cache keeps the empty result, so this is said once per key.
      log::warn("qim::vantrel_glyph", "glyph " + std::to_string(glyph) + " at " + std::to_string(w) + "x" +
                                          std::to_string(h) + " px is larger than a glyph raster may be; not drawn");
      return nullptr;
    }
  }
  // A glyph that loaded as a bitmap is used as it is; other formats are rendered first.
  if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
    return nullptr;
  return from_bitmap(face->glyph, 1.0);
}

/// Best-fit strike: the smallest at or above ppem, else the largest.
int best_strike(FT_Face face, double ppem) {
  // Stays -1 when the face has no strikes, which render_strike() treats as failure.
  int best = -1;
  for (int i = 0; i < face->num_fixed_sizes; ++i) {
    const double s = face->available_sizes[i].y_ppem / 64.0;
    if (best < 0) {
      best = i;
      continue;
    }
    const double b = face->available_sizes[best].y_ppem / 64.0;
    // With strikes of 20, 40 and 64, a request for 32 settles on 40: it beats 20 by reaching the
    // size, and 64 is no closer. A request for 100 climbs to 64, the largest.
    if ((s >= ppem && (b < ppem || s < b)) || (b < ppem && s > b)) best = i;
  }
  return best;
}

std::shared_ptr<GlyphRaster> render_strike(FT_Face face, FT_UInt glyph, double ppem, bool colour) {
  const int strike = best_strike(face, ppem);
  // Selecting a strike replaces the face's active size, so outlines drawn afterwards need their
  // size set again.
  if (strike < 0 || FT_Select_Size(face, strike) != 0) return nullptr;
  if (FT_Load_Glyph(face, glyph, colour ? FT_LOAD_COLOR : FT_LOAD_DEFAULT) != 0) return nullptr;
  if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP) return nullptr;
  // A bitmap of the other kind is refused, which lets draw() try colour strikes first and grey
  // ones later.
  if ((face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) != colour) return nullptr;
  const double strike_ppem = face->available_sizes[strike].y_ppem / 64.0;
  return from_bitmap(face->glyph, strike_ppem > 0 ? ppem / strike_ppem : 1.0);
}

// Of the key, only font, weight, glyph id and size decide the pixels here; the remaining fields
// merely separate cache entries. Null means that no source could draw the glyph.
std::shared_ptr<GlyphRaster> draw(GlyphEngine& engine, const VantrelGlyphRasterKey& key) {
  auto& e = engine.impl();
  FaceFile& file = e.face(key.font, key.weight);
  FT_Face face = ft_face(e, file);
  if (!face) return nullptr;
  const FT_UInt g = std::min<std::uint32_t>(key.glyph_id, 65535);
  // The size comes in quarter pixels: 50 means 12.5 px. Values below 4, zero included, are raised
  // to 1 px.
  const double ppem = std::max(key.size_quarter_px * 0.25, 1.0);
  apply_weight(e.ft_library, face, key.weight);
  const bool scalable = FT_IS_SCALABLE(face);
  // Called anew before each outline attempt, as a strike tried earlier may have changed the size.
  // FreeType takes 1/64 units, so 12.5 becomes 800, and a resolution of 0 means 72 dpi, where a
  // point equals a pixel.
  auto set_outline_size = [&] { return scalable && FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(ppem * 64)), 0, 0) == 0; };
  // Emoji sources are tried in a fixed order, colour before monochrome: colour strike, colour
  // outline, grey strike, plain outline, then SVG. The first one that yields pixels wins.
  if (key.font == BuiltinFont::Emoji) {
    if (FT_HAS_FIXED_SIZES(face)) {
      if (auto r = render_strike(face, g, ppem, true)) return r;
    }
    if (FT_HAS_COLOR(face) && set_outline_size()) {
      if (auto r = render_outline(face, g, FT_LOAD_COLOR)) return r;
    }
    if (FT_HAS_FIXED_SIZES(face)) {
      if (auto r = render_strike(face, g, ppem, false)) return r;
    }
    if (set_outline_size()) {
      if (auto r = render_outline(face, g, FT_LOAD_NO_BITMAP)) return r;
    }
    // Glyphs whose outline is empty also arrive here, since from_bitmap() reports an empty bitmap
    // as null.
    auto svg = emoji_svg_rasterize(engine, std::uint16_t(g), float(ppem), key.size_quarter_px);
    if (svg) return std::make_shared<GlyphRaster>(std::move(*svg));
    return nullptr;
  }
  if (!set_outline_size()) return nullptr;
  return render_outline(face, g, FT_LOAD_NO_BITMAP);
}

}  // namespace

std::uint64_t glyph_raster_estimated_bytes(const GlyphRaster& r) {
  // The fixed share makes even empty rasters count towards the byte limit. A 40 by 38 colour glyph
  // comes to 80 + 1520 + 6080 = 7680.
  std::uint64_t n = 80;
  if (r.mask) n += r.mask->size();
  if (r.colour) n += r.colour->size();
  if (r.phases && r.phases->bytes) n += r.phases->bytes->size();
  return n;
}

std::string debug_string(const VantrelGlyphRasterKey& k) {
  return "VantrelGlyphRasterKey { font: " + std::string(to_string(k.font)) + ", family: " +
         std::string(to_string(k.family)) + ", style: " + std::string(to_string(k.style)) +
         ", weight: " + std::string(to_string(k.weight)) + ", glyph_id: " + std::to_string(k.glyph_id) +
         ", size_quarter_px: " + std::to_string(k.size_quarter_px) + ", subpixel_x: " +
         std::to_string(k.subpixel_x) + ", subpixel_y: " + std::to_string(k.subpixel_y) + " }";
}

std::shared_ptr<const GlyphRaster> glyph_rasterize(GlyphEngine& engine, const VantrelGlyphRasterKey& key) {
  RasterCache& cache = engine.impl().rasters;
  // A hit leaves the insertion queue alone, so entries age by when they were stored, not by when
  // they were last used.
  if (auto it = cache.map.find(key); it != cache.map.end()) {
    cache.stats.hits = saturating_add(cache.stats.hits, 1);
    return it->second;
  }
  cache.stats.misses = saturating_add(cache.stats.misses, 1);
  std::shared_ptr<const GlyphRaster> raster = draw(engine, key);
  // Storing the empty raster as well means a glyph that cannot be drawn is attempted once, not on
  // each request, while its entry lasts.
  if (!raster) raster = empty_raster();

  cache.stats.estimated_bytes = saturating_add(cache.stats.estimated_bytes, glyph_raster_estimated_bytes(*raster));
  // If the key has an entry by now, its bytes come off before it is replaced, so the total counts
  // it once. Taking the smaller of the two keeps the unsigned total from wrapping below zero.
  if (auto old = cache.map.find(key); old != cache.map.end()) {
    const auto size = glyph_raster_estimated_bytes(*old->second);
    cache.stats.estimated_bytes -= std::min(cache.stats.estimated_bytes, size);
  }
  cache.map[key] = raster;
  cache.insertion_queue.push_back(key);
  // Drops the oldest entries until both limits hold. A raster bigger than the byte limit can evict
  // itself here, yet the caller still gets it, because `raster` holds its own reference.
  while ((cache.map.size() > cache.entry_limit || cache.stats.estimated_bytes > cache.byte_limit) &&
         !cache.insertion_queue.empty()) {
    const VantrelGlyphRasterKey oldest = cache.insertion_queue.front();
    cache.insertion_queue.pop_front();
    // A key stored again later keeps its entry until that later insertion ages out.
    if (std::find(cache.insertion_queue.begin(), cache.insertion_queue.end(), oldest) != cache.insertion_queue.end())
      continue;
    auto it = cache.map.find(oldest);
    if (it == cache.map.end()) continue;
    // The size must be read before the erase, which may free the raster.
    const auto size = glyph_raster_estimated_bytes(*it->second);
    cache.stats.estimated_bytes -= std::min(cache.stats.estimated_bytes, size);
    cache.map.erase(it);
    cache.stats.evictions = saturating_add(cache.stats.evictions, 1);
  }
  cache.stats.entries = cache.map.size();
  return raster;
}

}  // namespace qim::vantrel_glyph

std::size_t std::hash<qim::vantrel_glyph::VantrelGlyphRasterKey>::operator()(
    const qim::vantrel_glyph::VantrelGlyphRasterKey& k) const noexcept {
  // All eight key fields go into the hash, in step with the defaulted equality. The packed fields
  // are one byte wide each, as the 12-byte size check on the key implies, so the shifts below do
  // not overlap.
  std::uint64_t v = k.glyph_id;
  v = v * 0x100000001b3ull ^ k.size_quarter_px;
  v = v * 0x100000001b3ull ^ (std::uint64_t(k.subpixel_x) << 8 | k.subpixel_y);
  v = v * 0x100000001b3ull ^ (std::uint64_t(k.font) << 24 | std::uint64_t(k.weight) << 16 |
                              std::uint64_t(k.style) << 8 | std::uint64_t(k.family));
  // Folds high bits into the low ones, which matter most when a table picks its bucket from the
  // low end.
  return std::size_t(v ^ (v >> 29));
}
