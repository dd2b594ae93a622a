/*
 * Turns one glyph of an SVG font table into a premultiplied colour bitmap and a coverage mask. The
 * glyph's byte ranges are joined into a small standalone document, which is parsed and kept in a
 * per-glyph cache. Its ink box at the requested size fixes the bitmap's bounds; the drawing is
 * then rendered at four times that size, reduced and linearised. The cache changes on hits as well
 * as misses and takes no lock here, so calls sharing one must not overlap.
 */
#include "vantrelGlyph/emoji_svg.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "vantrelGlyph/engine_internal.h"
#include "vantrel_image/cairo_api.h"
#include "vantrel_image/pixel_ops.h"
#include "vantrel_image/svg_api.h"

namespace qim::vantrel_glyph {

// Owns one reference to the handle and drops it on destruction; a copy would drop it twice, hence
// the deleted copies.
struct EmojiSvgDocumentCache::Document {
  Document(const vantrel_image::SvgApi& api, RsvgHandle* h) : svg(api), handle(h) {}
  ~Document() { svg.object_unref(handle); }
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  const vantrel_image::SvgApi& svg;  // the process's table, never closed
  RsvgHandle* handle;
};

EmojiSvgDocumentCache::EmojiSvgDocumentCache() = default;
EmojiSvgDocumentCache::~EmojiSvgDocumentCache() = default;

namespace {

using Bytes = std::vector<std::uint8_t>;

/// Separable tent-filter resize of premultiplied RGBA; the support widens with
/// the reduction so every source pixel contributes.
Bytes resize_triangle(const Bytes& src, int sw, int sh, int dw, int dh) {
  // Resizes one axis to `nw` samples and leaves the other alone, so a horizontal and a vertical
  // run together make the full resize.
  auto pass = [](const std::vector<float>& in, int w, int h, int nw, bool horizontal) {
    const int src_len = horizontal ? w : h, dst_len = nw;
    const int lines = horizontal ? h : w;
    const float ratio = float(src_len) / float(dst_len);
    // At a ratio of 4, output sample 2 is centred on 10 and reaches 4 source pixels either way:
    // pixel 9 weighs 0.875, pixel 6 only 0.125. When enlarging, the support stays at 1.
    const float support = std::max(ratio, 1.0f);
    std::vector<float> out(std::size_t(horizontal ? nw * h : w * nw) * 4, 0.0f);
    for (int d = 0; d < dst_len; ++d) {
      const float centre = (d + 0.5f) * ratio;
      const int lo = std::max(0, int(std::floor(centre - support)));
      const int hi = std::min(src_len - 1, int(std::ceil(centre + support)));
      std::vector<float> weights;
      float total = 0;
      for (int s = lo; s <= hi; ++s) {
        const float wgt = std::max(0.0f, 1.0f - std::fabs((s + 0.5f - centre) / support));
        weights.push_back(wgt);
        total += wgt;
      }
      if (total <= 0) continue;
      for (int l = 0; l < lines; ++l) {
        float acc[4] = {0, 0, 0, 0};
        for (int s = lo; s <= hi; ++s) {
          const std::size_t at = horizontal ? (std::size_t(l) * w + s) * 4 : (std::size_t(s) * w + l) * 4;
          for (int c = 0; c < 4; ++c) acc[c] += in[at + c] * weights[std::size_t(s - lo)];
        }
        const std::size_t o = horizontal ? (std::size_t(l) * nw + d) * 4 : (std::size_t(d) * w + l) * 4;
        // Dividing by the weights actually used keeps edge samples at full strength where the tent
        // is cut off by the image border.
        for (int c = 0; c < 4; ++c) out[o + c] = acc[c] / total;
      }
    }
    return out;
  };
  // Values stay in float between the passes, so rounding to bytes happens once.
  std::vector<float> f(src.begin(), src.end());
  auto h = pass(f, sw, sh, dw, true);
  auto v = pass(h, dw, sh, dh, false);
  Bytes out(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) out[i] = std::uint8_t(std::clamp(std::lround(v[i]), 0L, 255L));
  return out;
}

// Text that does not parse gives null, which the caller caches like a missing document, so it is
// not parsed again while the entry lasts.
std::shared_ptr<EmojiSvgDocumentCache::Document> parse_document(const vantrel_image::SvgApi& svg,
                                                                const std::string& text) {
  GError* error = nullptr;
  RsvgHandle* h = svg.handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
  if (!h) {
    if (error) svg.error_free(error);
    return nullptr;
  }
  return std::make_shared<EmojiSvgDocumentCache::Document>(svg, h);
}

}  // namespace

std::optional<std::string> emoji_svg_document_text(const EmojiSvgSource& source, std::uint16_t glyph) {
  const auto& entries = source.index.entries;
  // The binary search relies on the entries being sorted by glyph.
  auto it = std::lower_bound(entries.begin(), entries.end(), glyph,
                             [](const EmojiSvgIndexEntry& e, std::uint16_t g) { return e.glyph < g; });
  if (it == entries.end() || it->glyph != glyph || it->range_count == 0) return std::nullopt;
  // The index is data carried with the program; still, never read outside it.
  if (std::uint64_t(it->first_range) + it->range_count > source.index.ranges.size()) return std::nullopt;
  std::string doc =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "width=\"1024\" height=\"1024\"><defs>";
  // Ranges before the last go inside defs, where they are not drawn by themselves but can be
  // referred to. With three ranges, 0 and 1 land in defs and 2 follows the closing tag; with one,
  // defs stays empty.
  for (std::uint32_t i = 0; i < it->range_count; ++i) {
    const EmojiSvgRange r = source.index.ranges[it->first_range + i];
    if (r.start > r.end || r.end > source.font.size()) return std::nullopt;
    const std::string_view piece(reinterpret_cast<const char*>(source.font.data()) + r.start, r.end - r.start);
    if (!utf8::is_valid(piece)) return std::nullopt;
    if (i + 1 == it->range_count) doc += "</defs>";
    doc += piece;
  }
  doc += "</svg>";
  return doc;
}

std::optional<GlyphRaster> emoji_svg_rasterize_from(EmojiSvgDocumentCache& cache, const EmojiSvgSource& source,
                                                    std::uint16_t glyph, float ppem, std::uint16_t size_quarter_px) {
  // Without the rasteriser the glyph has no colour drawing, as if the font had
  // none for it; the caller falls back as it does then.
  std::string unavailable;
  const vantrel_image::CairoApi* cairo = vantrel_image::cairo_api(unavailable);
  const vantrel_image::SvgApi* svg = cairo ? vantrel_image::svg_api(unavailable) : nullptr;
  if (!svg) return std::nullopt;
  std::shared_ptr<EmojiSvgDocumentCache::Document> doc;
  // A stored null counts as a hit too, which spares a glyph without a document from being
  // assembled again.
  if (auto hit = cache.documents.find(glyph); hit != cache.documents.end()) {
    cache.recency.remove(glyph);
    cache.recency.push_back(glyph);
    doc = hit->second;
  } else {
    ++cache.document_lookups;
    if (auto text = emoji_svg_document_text(source, glyph)) doc = parse_document(*svg, *text);
    // Evicting before the insert keeps the cache at its capacity. The map and the recency list
    // must lose the same glyph, or later evictions would miss.
    if (cache.documents.size() >= cache.capacity && !cache.recency.empty()) {
      cache.documents.erase(cache.recency.front());
      cache.recency.pop_front();
    }
    cache.documents[glyph] = doc;
    cache.recency.push_back(glyph);
  }
  // Checked after the cache update, so an absence is remembered. The quarter-pixel size serves
  // only as a zero test here; the scale comes from `ppem`.
  if (!doc || size_quarter_px == 0) return std::nullopt;

  const RsvgRectangle viewport{0, 0, 1024, 1024};
  RsvgRectangle ink{}, logical{};
  GError* error = nullptr;
  // A null id measures the whole document, and the viewport matches its width and height, so ink
  // comes back in the document's own units.
  if (!svg->handle_get_geometry_for_layer(doc->handle, nullptr, &viewport, &ink, &logical, &error)) {
    if (error) svg->error_free(error);
    return std::nullopt;
  }
  const double s = double(ppem) / 1024.0;
  // Rounds outwards to whole pixels so no ink is lost: at ppem 32, ink from x 100 to 900 scales to
  // 3.125..28.125 and becomes 3..29, 26 pixels wide.
  const double bx0 = std::floor(s * ink.x), by0 = std::floor(s * ink.y);
  const double bx1 = std::ceil(s * (ink.x + ink.width)), by1 = std::ceil(s * (ink.y + ink.height));
  const double w = bx1 - bx0, h = by1 - by0;
  // Written as a negated test so that NaN is refused as well. It must come before the casts to
  // int, and it also bounds the canvas: 4096 by 256 just passes, 2048 by 1024 does not.
  if (!(w >= 1 && w <= 4096 && h >= 1 && h <= 4096 && w * h <= 1048576)) return std::nullopt;
  const int iw = int(w), ih = int(h);

  // Padded canvas: the drawing at four times the size, 8 pixels of margin.
  const int cw = 4 * iw + 16, ch = 4 * ih + 16;
  cairo_surface_t* surface = cairo->image_surface_create(CAIRO_FORMAT_ARGB32, cw, ch);
  // Cairo reports a failed creation through the status of the surface it returns, and that surface
  // still has to be destroyed.
  if (cairo->surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo->surface_destroy(surface);
    return std::nullopt;
  }
  cairo_t* cr = cairo->create(surface);
  // The drawing's ink box goes exactly where scale 4s and the offset put it;
  // rendering by element avoids clipping content above the baseline (y < 0).
  const RsvgRectangle target{8 + 4 * (s * ink.x - bx0), 8 + 4 * (s * ink.y - by0), 4 * s * ink.width,
                             4 * s * ink.height};
  // Glyph 42 is looked up as "#glyph42". The target keeps the subpixel position: scaled ink at
  // 3.125 with bx0 at 3 starts at 8 + 4 * 0.125 = 8.5.
  const std::string element = "#glyph" + std::to_string(glyph);
  const bool ok = svg->handle_render_element(doc->handle, cr, element.c_str(), &target, &error);
  if (error) svg->error_free(error);
  cairo->destroy(cr);
  // Cairo may hold pending drawing; the flush must precede direct reads of the pixels.
  cairo->surface_flush(surface);
  if (!ok) {
    cairo->surface_destroy(surface);
    return std::nullopt;
  }
  Bytes canvas(std::size_t(cw) * ch * 4);
  const unsigned char* data = cairo->image_surface_get_data(surface);
  // Rows may be padded, so they are stepped by the stride and not by the width.
  const int stride = cairo->image_surface_get_stride(surface);
  for (int y = 0; y < ch; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (int x = 0; x < cw; ++x) {
      // ARGB32 pixels are native-endian words with alpha on top, so shifts give RGBA bytes on any
      // machine: 0x80402010 becomes 40 20 10 80.
      const std::uint32_t px = row[x];
      const std::size_t o = (std::size_t(y) * cw + x) * 4;
      canvas[o] = std::uint8_t(px >> 16);
      canvas[o + 1] = std::uint8_t(px >> 8);
      canvas[o + 2] = std::uint8_t(px);
      canvas[o + 3] = std::uint8_t(px >> 24);
    }
  }
  cairo->surface_destroy(surface);

  // The canvas is exactly four times this size, 4 * iw + 16 = 4 * (iw + 4), so its 8-pixel margin
  // shrinks to 2.
  const int ow = iw + 4, oh = ih + 4;
  Bytes rgba = resize_triangle(canvas, cw, ch, ow, oh);
  Bytes mask(std::size_t(ow) * oh);
  for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = rgba[i * 4 + 3];
  // The rasteriser premultiplies in encoded space; linearise like icons so
  // edges do not darken.
  vantrel_image::rgba8_linearize_premultiplied(rgba);
  GlyphRaster r;
  r.width = std::uint32_t(ow);
  r.height = std::uint32_t(oh);
  // The origin moves out by the 2-pixel margin: a box starting at 3 gives left 1. The lower bound
  // keeps the conversion to int in range.
  r.left = int(std::max<double>(bx0 - 2, INT32_MIN));
  r.top = int(std::max<double>(by0 - 2, INT32_MIN));
  r.mask = std::make_shared<const Bytes>(std::move(mask));
  r.colour = std::make_shared<const Bytes>(std::move(rgba));
  return r;
}

std::optional<GlyphRaster> emoji_svg_rasterize(GlyphEngine& engine, std::uint16_t glyph, float ppem,
                                               std::uint16_t size_quarter_px) {
  auto& e = engine.impl();
  // The font is then recognised by address and length, not by content, since the index's byte
  // offsets fit that one file.
  const auto font = e.face(BuiltinFont::Emoji, FontWeight::Normal).data;
  // Only the carried emoji font has an index.
  if (font.data() != carried_emoji_font().data() || font.size() != carried_emoji_font().size()) return std::nullopt;
  return emoji_svg_rasterize_from(*e.svg_documents, EmojiSvgSource{font, carried_emoji_svg_index()}, glyph, ppem,
                                  size_quarter_px);
}

}  // namespace qim::vantrel_glyph
