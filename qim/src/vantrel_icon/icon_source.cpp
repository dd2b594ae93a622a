/*
 * Turns an icon, either a carried SVG drawing or a list of paths, into RGBA pixels with cairo and
 * librsvg, and keeps the finished images per size. icon_prepare_image looks in the icon's cache
 * first; on a miss it draws on a canvas up to four times as large per side, scales that down,
 * adapts the pixels to the kind of icon and stores the image. Both renderers share the canvas, the
 * fit scale and the readback. The icon's mutex guards only its cache, so drawing runs unlocked.
 */
#include "vantrel_icon/icon_source.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "vantrel_image/cairo_api.h"
#include "vantrel_image/pixel_ops.h"
#include "vantrel_image/srgb.h"
#include "vantrel_image/svg_api.h"

namespace qim::vantrel_icon {
namespace {

using Bytes = std::vector<std::uint8_t>;
using vantrel_image::CairoApi;
using vantrel_image::RgbaImage;
using vantrel_image::SvgApi;

constexpr std::size_t kSizesPerIcon = 32;

// The smaller side decides: an icon of 24 x 24 is drawn at 96 x 96 and scaled down by 4, one of 64
// x 200 by 2, and from 97 pixels on it is drawn at its final size.
std::uint32_t supersample_factor(std::uint32_t w, std::uint32_t h) {
  const std::uint32_t m = std::min(w, h);
  if (m < 33) return 4;
  if (m < 97) return 2;
  return 1;
}

/// Cairo's native-endian premultiplied ARGB words to RGBA bytes.
Bytes surface_bytes(const CairoApi& cairo, cairo_surface_t* surface, int w, int h) {
  // Cairo may still hold drawing back; the flush brings it into the memory read below.
  cairo.surface_flush(surface);
  Bytes out(std::size_t(w) * h * 4);
  const unsigned char* data = cairo.image_surface_get_data(surface);
  const int stride = cairo.image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    // Rows lie stride bytes apart, which can be more than w * 4, so each row's start is computed.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      // The word 0xFF102030 becomes the bytes 10 20 30 FF. Shifting the whole word keeps this
      // independent of the machine's byte order.
      const std::uint32_t px = row[x];
      std::uint8_t* o = &out[(std::size_t(y) * w + x) * 4];
      o[0] = std::uint8_t(px >> 16);
      o[1] = std::uint8_t(px >> 8);
      o[2] = std::uint8_t(px);
      o[3] = std::uint8_t(px >> 24);
    }
  }
  return out;
}

// Owns a cairo surface and its drawing context for one rendering. The surface is declared before
// the context because members are initialised in that order and the context is created from it.
// Copying is off, since two copies would release the same pair.
struct Canvas {
  Canvas(const CairoApi& api, int w, int h)
      : cairo(api), surface(api.image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(api.create(surface)) {}
  ~Canvas() {
    cairo.destroy(cr);
    cairo.surface_destroy(surface);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  // Cairo reports a failed creation through the surface's status, not a null pointer, so the
  // renderers ask here before they draw.
  bool ok() const { return cairo.surface_status(surface) == CAIRO_STATUS_SUCCESS; }
  Bytes bytes(int w, int h) const { return surface_bytes(cairo, surface, w, h); }
  const CairoApi& cairo;
  cairo_surface_t* surface;
  cairo_t* cr;
};

Error unavailable_error(const IconSource& icon, const std::string& reason) {
  return Error("icon '" + std::string(icon.name()) + "' cannot be drawn: " + reason);
}

Error canvas_error(const IconSource& icon, std::uint32_t W, std::uint32_t H) {
  return Error("icon canvas " + std::to_string(W) + "x" + std::to_string(H) + " for '" + std::string(icon.name()) +
               "' could not be created");
}

// The smaller ratio lets the whole drawing fit: 48 x 24 into 96 x 96 gives min(2, 4) = 2, and the
// callers centre the resulting 96 x 48 with an offset of 24 from the top.
float fit_scale(float W, float H, float w, float h) {
  float s = std::min(W / w, H / h);
  if (std::isnan(s)) s = W / w;
  return s;
}

Result<Bytes> render_svg(const IconSource& icon, std::uint32_t W, std::uint32_t H) {
  std::string unavailable;
  const CairoApi* cairo = vantrel_image::cairo_api(unavailable);
  const SvgApi* svg = cairo ? vantrel_image::svg_api(unavailable) : nullptr;
  if (!svg) return tl::unexpected(unavailable_error(icon, unavailable));
  GError* error = nullptr;
  const std::string_view text = *icon.svg();
  RsvgHandle* handle = svg->handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
  if (!handle) {
    std::string message = error ? error->message : "unknown error";
    if (error) svg->error_free(error);
    return fail("failed to parse SVG for '" + std::string(icon.name()) + "': " + message);
  }
  double dw = 0, dh = 0;
  if (!svg->handle_get_intrinsic_size_in_pixels(handle, &dw, &dh)) {
    gboolean has_vb = false;
    RsvgRectangle vb{};
    svg->handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &has_vb, &vb);
    // With neither a size nor a view box the drawing is taken to be as large as the canvas, which
    // gives scale 1 and no offset.
    dw = has_vb ? vb.width : W;
    dh = has_vb ? vb.height : H;
  }
  const float s = fit_scale(float(W), float(H), float(dw), float(dh));
  const float tx = std::max((float(W) - s * float(dw)) / 2, 0.0f);
  const float ty = std::max((float(H) - s * float(dh)) / 2, 0.0f);
  Canvas canvas{*cairo, int(W), int(H)};
  if (!canvas.ok()) {
    svg->object_unref(handle);
    return tl::unexpected(canvas_error(icon, W, H));
  }
  cairo->translate(canvas.cr, tx, ty);
  cairo->scale(canvas.cr, s, s);
  // The viewport is in the drawing's own units, because the canvas is already moved and scaled.
  const RsvgRectangle viewport{0, 0, dw, dh};
  const bool ok = svg->handle_render_document(handle, canvas.cr, &viewport, &error);
  svg->object_unref(handle);
  if (!ok) {
    std::string message = error ? error->message : "unknown error";
    if (error) svg->error_free(error);
    return fail("failed to parse SVG for '" + std::string(icon.name()) + "': " + message);
  }
  return canvas.bytes(int(W), int(H));
}

Result<Bytes> render_paths(const IconSource& icon, std::uint32_t W, std::uint32_t H) {
  const auto [vw, vh] = icon.view_box();
  // Negated so that NaN is refused too; fit_scale divides by both sides.
  if (!(vw > 0) || !(vh > 0)) return fail("icon '" + std::string(icon.name()) + "' has a non-positive viewport");
  std::string unavailable;
  const CairoApi* cairo = vantrel_image::cairo_api(unavailable);
  if (!cairo) return tl::unexpected(unavailable_error(icon, unavailable));
  Canvas canvas{*cairo, int(W), int(H)};
  if (!canvas.ok()) return tl::unexpected(canvas_error(icon, W, H));
  // An icon without paths is no error: it gives a fully transparent canvas.
  if (icon.paths().empty()) return canvas.bytes(int(W), int(H));
  const float s = fit_scale(float(W), float(H), vw, vh);
  const float tx = std::max((float(W) - s * vw) / 2, 0.0f);
  const float ty = std::max((float(H) - s * vh) / 2, 0.0f);
  // The height by name, not binding: clang 14 takes no binding into a lambda.
  auto map = [&, height = vh](float x, float y) {
    // Flips y, as path points count up from the bottom and canvas rows down from the top. With a
    // view box 24 high drawn at 96 pixels, s is 4, so y = 24 lands on 0 and y = 0 on 96.
    return std::pair<double, double>{x * s + tx, (height - y) * s + ty};
  };
  cairo_t* cr = canvas.cr;
  cairo->set_source_rgba(cr, 1, 1, 1, 1);
  cairo->set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo->set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  for (const IconPath& path : icon.paths()) {
    if (path.empty()) return fail("icon path builder finished empty");
    // Sub-paths are built, then each is filled on its own.
    struct Sub {
      std::vector<IconCommand> verbs;
    };
    std::vector<Sub> subs;
    Sub current;
    auto finish = [&] {
      // A lone MoveTo encloses nothing and is dropped.
      if (current.verbs.size() >= 2) subs.push_back(std::move(current));
      current = {};
    };
    for (const IconCommand& c : path) {
      switch (c.tag) {
        case IconCommandTag::MoveTo:
          if (current.verbs.size() > 1) finish();
          current.verbs.clear();
          current.verbs.push_back(c);  // a MoveTo after a MoveTo replaces the start
          break;
        case IconCommandTag::Close:
          if (!current.verbs.empty() && current.verbs.back().tag != IconCommandTag::Close) current.verbs.push_back(c);
          finish();
          break;
        case IconCommandTag::LineTo:
        case IconCommandTag::QuadTo:
        case IconCommandTag::CubicTo:
          // A command without a start begins at the view box's bottom left corner. That includes
          // one right after Close, since finish leaves current empty.
          if (current.verbs.empty()) current.verbs.push_back({IconCommandTag::MoveTo, {0, 0}});
          current.verbs.push_back(c);
          break;
      }
    }
    finish();
    bool any = false;
    for (const Sub& sub : subs) {
      cairo->new_path(cr);
      double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
      // A point that is not a number would slip past min and max unnoticed
      // and hand the rasteriser garbage; it makes the bounds non-finite.
      bool all_finite = true;
      auto note = [&](std::pair<double, double> p) {
        all_finite = all_finite && std::isfinite(p.first) && std::isfinite(p.second);
        x0 = std::min(x0, p.first), y0 = std::min(y0, p.second);
        x1 = std::max(x1, p.first), y1 = std::max(y1, p.second);
      };
      for (const IconCommand& c : sub.verbs) {
        switch (c.tag) {
          case IconCommandTag::MoveTo: { auto p = map(c.v[0], c.v[1]); note(p); cairo->move_to(cr, p.first, p.second); break; }
          case IconCommandTag::LineTo: { auto p = map(c.v[0], c.v[1]); note(p); cairo->line_to(cr, p.first, p.second); break; }
          case IconCommandTag::QuadTo: {
            double cx, cy;
            // Cairo has only cubic curves, so both control points are set two thirds of the way
            // from an end point to the quadratic's control point. From (0, 0) over (30, 0) to (30,
            // 30) they become (20, 0) and (30, 10).
            cairo->get_current_point(cr, &cx, &cy);
            auto q = map(c.v[0], c.v[1]), e = map(c.v[2], c.v[3]);
            note(q), note(e);
            cairo->curve_to(cr, cx + 2.0 / 3 * (q.first - cx), cy + 2.0 / 3 * (q.second - cy),
                            e.first + 2.0 / 3 * (q.first - e.first), e.second + 2.0 / 3 * (q.second - e.second),
                            e.first, e.second);
            break;
          }
          case IconCommandTag::CubicTo: {
            auto a = map(c.v[0], c.v[1]), b = map(c.v[2], c.v[3]), e = map(c.v[4], c.v[5]);
            note(a), note(b), note(e);
            cairo->curve_to(cr, a.first, a.second, b.first, b.second, e.first, e.second);
            break;
          }
          case IconCommandTag::Close: cairo->close_path(cr); break;
        }
      }
      if (!all_finite || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
        // Discards only this sub-path; the path still succeeds if another of its sub-paths is
        // filled.
        cairo->new_path(cr);
        continue;
      }
      cairo->fill(cr);
      any = true;
    }
    // One path with nothing filled fails the whole icon, even when earlier paths were drawn.
    if (!any) return fail("icon path builder finished empty");
  }
  return canvas.bytes(int(W), int(H));
}

}  // namespace

std::size_t IconSource::SizeHash::operator()(std::uint32_t k) const noexcept {
  // Drawn once per process and then fixed, as a changing seed would make stored sizes impossible
  // to find.
  static const std::uint64_t seed = std::random_device{}() | (std::uint64_t(std::random_device{}()) << 32);
  std::uint64_t v = (k ^ seed) * 0x9E3779B97F4A7C15ull;
  // The multiplication carries differences only upwards, so the high bits are folded back into the
  // low ones.
  return std::size_t(v ^ (v >> 31));
}

// Only views are stored, so the name and SVG characters must outlive the icon. Without an svg the
// icon has no paths and a zero view box, which render_paths refuses.
IconSource::IconSource(std::string_view name, std::optional<std::string_view> svg, bool multicolour)
    : m_name(name), m_svg(svg), m_multicolour(multicolour) {}

IconSource::IconSource(std::string_view name, std::vector<IconPath> paths, std::array<float, 2> view_box)
    : m_name(name), m_paths(std::move(paths)), m_view_box(view_box) {}

std::size_t IconSource::cached_sizes() const {
  std::lock_guard lock(m_cache_mutex);
  return m_cache.size();
}

Result<Bytes> icon_render_drawing(const IconSource& icon, std::uint32_t width, std::uint32_t height) {
  if (!icon.svg()) return fail("icon '" + std::string(icon.name()) + "' has no drawing");
  // Draws directly at the final size, without the supersampling and pixel conversion of
  // icon_prepare_image.
  return render_svg(icon, width, height);
}

Result<std::shared_ptr<const RgbaImage>> icon_prepare_image(const IconSource& icon, std::uint64_t size) {
  const auto w = std::uint32_t(std::clamp<std::uint64_t>(size & 0xFFFFFFFFu, 1, 65535));
  const auto h = std::uint32_t(std::clamp<std::uint64_t>(size >> 32, 1, 65535));
  // Both sides fit in 16 bits after the clamp, so different sizes never share a key: 24 x 24 gives
  // 24 + 24 * 65536 = 1572888.
  const std::uint32_t key = w | (h << 16);
  {
    std::lock_guard lock(icon.m_cache_mutex);
    // The shared pointer is copied under the lock, as another thread may empty the map right
    // after.
    if (auto it = icon.m_cache.find(key); it != icon.m_cache.end()) return it->second;
  }
  // An image this large could never be built; refuse before allocating a canvas.
  if (std::uint64_t{w} * h > 0x3FFFFFFFull) return fail("image dimensions overflowed RGBA8 buffer length");
  // Rasterise without the lock: two threads may draw the same size at once.
  const std::uint32_t f = supersample_factor(w, h);
  Result<Bytes> canvas = icon.svg() ? render_svg(icon, w * f, h * f) : render_paths(icon, w * f, h * f);
  // Failures are not cached, so the next request for this size draws again.
  if (!canvas) return tl::unexpected(canvas.error());
  Bytes pixels = vantrel_image::rgba8_downscale(*canvas, w * f, h * f, f);
  bool alpha_mask = false;
  if (icon.svg()) {
    if (icon.multicolour()) {
      vantrel_image::rgba8_linearize_premultiplied(pixels);
    } else {
      // Only the drawing's coverage remains, as white premultiplied light.
      for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        // The drawing's own colours are overwritten and its alpha byte stays as it is.
        const float a = std::min(pixels[i + 3] / 255.0f, 1.0f);
        const std::uint8_t e = vantrel_image::unit_to_byte(vantrel_image::srgb_encode(a) * 255.0f);
        pixels[i] = pixels[i + 1] = pixels[i + 2] = e;
      }
    }
  } else {
    // Paths are filled in opaque white, so their alpha already is the coverage; the image is
    // marked as a mask and its bytes stay unconverted.
    alpha_mask = true;
  }
  auto image = vantrel_image::image_rgba8_new(w, h, alpha_mask, std::move(pixels));
  if (!image) return tl::unexpected(image.error());
  auto shared = std::make_shared<const RgbaImage>(std::move(*image));

  // Taken again only to store the result. Images already handed out survive an emptied map through
  // their shared pointers.
  std::lock_guard lock(icon.m_cache_mutex);
  // No usage tracking: a 33rd size simply empties the map.
  if (icon.m_cache.size() >= kSizesPerIcon && !icon.m_cache.contains(key)) icon.m_cache.clear();
  // If another thread stored this size meanwhile, emplace keeps that image and this one is
  // dropped, so both callers get the same one.
  auto [it, inserted] = icon.m_cache.emplace(key, shared);
  return it->second;
}

}  // namespace qim::vantrel_icon
