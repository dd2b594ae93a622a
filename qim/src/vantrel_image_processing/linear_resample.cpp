/*
 * Converts straight-alpha sRGB bytes to linear floats, works on them there, and encodes them back
 * to bytes. The colour matrix can run over a buffer in place or be applied while a parallelogram
 * of the source is sampled. Both paths go through decode, Rows::apply and store, so a filter uses
 * the same arithmetic in either. Intermediate values stay in 0..1, and the lookup tables are
 * fetched once per call instead of per pixel.
 */
#include "vantrel_image_processing/linear_resample.h"

#include <algorithm>
#include <cmath>

#include "vantrel_image_processing/srgb_bytes.h"

namespace qim::vantrel_image_processing {
namespace {

struct Linear {
  float r, g, b, a;
};

Linear decode(const SrgbTables& t, const std::uint8_t* px) {
  return {srgb_byte_to_linear(t, px[0]), srgb_byte_to_linear(t, px[1]), srgb_byte_to_linear(t, px[2]),
          float(px[3]) / 255.0f};
}

/// unit_to_byte for values up to 255: half away from zero, without a
/// library call; NaN (from a matrix holding one) stores as 0.
std::uint8_t round_byte(float v) {
  // Comparisons with NaN are false, so the negated test catches it before the cast to int, which
  // would be undefined for NaN.
  if (!(v >= 0.0f)) return 0;
  auto i = int(v);
  // For example, alpha 0.5 arrives as 127.5: i is 127, the remainder is exactly 0.5, and 128 is
  // stored.
  if (v - float(i) >= 0.5f) ++i;
  return std::uint8_t(i);
}

std::uint8_t encode_alpha(float a) { return round_byte(std::clamp(a, 0.0f, 1.0f) * 255.0f); }

/// The matrix with its offsets in 0..1 units, held apart from the pixels so
/// the compiler keeps it in registers.
struct Rows {
  float weight[4][4];
  float offset[4];

  explicit Rows(const ColourMatrix& m) {
    for (int k = 0; k < 4; ++k) {
      // Each row takes five consecutive entries: blue (k = 2) reads its weights from m[10] to
      // m[13] and its offset from m[14].
      for (int c = 0; c < 4; ++c) weight[k][c] = m[std::size_t(k) * 5 + c];
      offset[k] = m[std::size_t(k) * 5 + 4] / 255.0f;
    }
  }

  Linear apply(const Linear& v) const {
    float out[4];
    for (int k = 0; k < 4; ++k) {
      const float* w = weight[k];
      out[k] = std::clamp(w[0] * v.r + w[1] * v.g + w[2] * v.b + w[3] * v.a + offset[k], 0.0f, 1.0f);
    }
    return {out[0], out[1], out[2], out[3]};
  }
};

void store(const SrgbTables& t, std::uint8_t* px, const Linear& v) {
  px[0] = linear_to_srgb_byte(t, v.r);
  px[1] = linear_to_srgb_byte(t, v.g);
  px[2] = linear_to_srgb_byte(t, v.b);
  px[3] = encode_alpha(v.a);
}

}  // namespace

void apply_colour_matrix(std::span<std::uint8_t> rgba, const ColourMatrix& matrix) {
  const SrgbTables& t = srgb_tables();
  const Rows rows(matrix);
  // Each pixel is fully decoded before its bytes are overwritten, which is what makes working in
  // place possible. The bound leaves one to three trailing bytes untouched and does nothing on an
  // empty span.
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) store(t, &rgba[i], rows.apply(decode(t, &rgba[i])));
}

std::vector<std::uint8_t> resample_quad(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
                                        const Quad& q, std::uint32_t out_w, std::uint32_t out_h,
                                        const ColourMatrix* matrix, std::optional<Pixel> fill) {
  // Starting from zeros makes points outside the source transparent when there is no fill.
  std::vector<std::uint8_t> out(std::size_t(out_w) * out_h * 4, 0);
  const SrgbTables& t = srgb_tables();
  std::optional<Rows> rows;
  if (matrix) rows.emplace(*matrix);
  const float W = float(std::max(width, 1u)), H = float(std::max(height, 1u));
  const Point u{q.p1.x - q.p0.x, q.p1.y - q.p0.y}, v{q.p2.x - q.p0.x, q.p2.y - q.p0.y};
  for (std::uint32_t j = 0; j < out_h; ++j) {
    for (std::uint32_t i = 0; i < out_w; ++i) {
      // Output pixels are sampled at their centres: with out_w 4, column 0 gives fu = 0.125.
      const float fu = (float(i) + 0.5f) / float(out_w), fv = (float(j) + 0.5f) / float(out_h);
      const float px = q.p0.x + fu * u.x + fv * v.x, py = q.p0.y + fu * u.y + fv * v.y;
      std::uint8_t* o = &out[(std::size_t(j) * out_w + i) * 4];
      // A point that is not a number (a NaN or infinite corner from the
      // caller) has no place in the source: sampling it would index far
      // outside the pixels, so it is treated as outside.
      const bool inside = std::isfinite(px) && std::isfinite(py) && px >= 0 && py >= 0 && px <= float(width) &&
                          py <= float(height) && width != 0 && height != 0;
      if (!inside) {
        if (fill) std::copy(fill->begin(), fill->end(), o);
        continue;
      }
      // Source pixel centres lie at half units, hence the shift by 0.5. With px = 1.0, x is 0.5,
      // an equal mix of columns 0 and 1. Clamping repeats the edge pixels within the outer half
      // pixel.
      const float x = std::min(std::max(px - 0.5f, 0.0f), W - 1), y = std::min(std::max(py - 0.5f, 0.0f), H - 1);
      const auto x0 = std::uint32_t(std::floor(x)), y0 = std::uint32_t(std::floor(y));
      // The subtraction is unsigned and relies on the inside test having ruled out a zero width or
      // height. In the last column x1 equals x0, so no read passes the edge.
      const std::uint32_t x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
      const float fx = x - float(x0), fy = y - float(y0);
      auto at = [&](std::uint32_t sx, std::uint32_t sy) { return decode(t, &rgba[(std::size_t(sy) * width + sx) * 4]); };
      const Linear a = at(x0, y0), b = at(x1, y0), c = at(x0, y1), d = at(x1, y1);
      auto mix = [&](float pa, float pb, float pc, float pd) {
        return std::clamp((1 - fy) * ((1 - fx) * pa + fx * pb) + fy * ((1 - fx) * pc + fx * pd), 0.0f, 1.0f);
      };
      Linear value{mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
      // The matrix sees the interpolated value, not the four neighbours. Fill pixels were written
      // earlier and bypass it.
      if (rows) value = rows->apply(value);
      store(t, o, value);
    }
  }
  return out;
}

bool quad_is_identity(std::uint32_t width, std::uint32_t height, const Quad& q, std::uint32_t out_w,
                      std::uint32_t out_h) {
  // Compares geometry only, so a caller with a matrix or fill must consider those separately. A
  // 100 x 80 source with a 99 x 79 output still counts as identity if the corners match.
  const float W = float(std::max(width, 1u)), H = float(std::max(height, 1u));
  return std::fabs(W - float(out_w)) <= 1 && std::fabs(H - float(out_h)) <= 1 && std::fabs(q.p0.x) <= 1 &&
         std::fabs(q.p0.y) <= 1 && std::fabs(q.p1.x - W) <= 1 && std::fabs(q.p1.y) <= 1 && std::fabs(q.p2.x) <= 1 &&
         std::fabs(q.p2.y - H) <= 1;
}

}  // namespace qim::vantrel_image_processing
