/*
 * Reads texels as float colours and blends float colours into four-byte pixels, following the
 * shader's and the blender's arithmetic. Sampling goes from a coordinate to a `Tap` (two texel
 * indices and a weight) on each axis, then to a filtered colour. Blending clamps the colour, skips
 * it if it would change nothing, stores ready bytes if it is opaque, and mixes with the pixel
 * otherwise. `blend_sampled_row` joins both for a whole row. For sRGB targets colours stay linear
 * until stored; for others the `output_` functions encode them before blending. Pixel positions
 * are not checked here, so callers must keep them inside the target.
 */
#include "vantrel_renderer/soft/soft_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "vantrel_image/srgb.h"

namespace qim::vantrel_renderer::soft {
namespace {

// Looked up once: each pixel reads them several times.
const std::array<float, 256>& kDecode = vantrel_image::srgb_decode_table();
const std::array<std::uint8_t, vantrel_image::kSrgbEncodeSteps + 1>& kEncode = vantrel_image::srgb_encode_table();

/// Each byte over 255, as the division gives it, looked up rather than divided.
constexpr std::array<float, 256> kUnit = [] {
  std::array<float, 256> t{};
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<float>(i) / 255.0f;
  return t;
}();

// Clamped before scaling, so the value passed on lies in 0 to 255.
std::uint8_t unorm_byte(float v) { return vantrel_image::unit_to_byte(std::clamp(v, 0.0f, 1.0f) * 255.0f); }

/// The four-byte texel at `p` in format F, in linear light for sRGB formats.
template <TexelFormat F>
[[gnu::always_inline]] inline Vec4 texel_at(const std::uint8_t* p) {
  constexpr bool bgra = F == TexelFormat::Bgra8 || F == TexelFormat::Bgra8Srgb;
  const std::uint8_t r = bgra ? p[2] : p[0], b = bgra ? p[0] : p[2];
  if constexpr (F == TexelFormat::Rgba8Srgb || F == TexelFormat::Bgra8Srgb) {
    // Alpha is never sRGB encoded, so it is read from `kUnit` even here.
    const auto& d = kDecode;
    return {d[r], d[p[1]], d[b], kUnit[p[3]]};
  }
  return {kUnit[r], kUnit[p[1]], kUnit[b], kUnit[p[3]]};
}

Vec4 texel(const TexelView& t, std::int32_t x, std::int32_t y) {
  // Coordinates past an edge read the edge texel. Neither side may be 0, as the upper bound would
  // then be -1, below the lower one; the sampling functions test for that first.
  x = std::clamp(x, 0, static_cast<std::int32_t>(t.width) - 1);
  y = std::clamp(y, 0, static_cast<std::int32_t>(t.height) - 1);
  const std::size_t i = static_cast<std::size_t>(y) * t.width + static_cast<std::size_t>(x);
  switch (t.format) {
    // A one-channel texel is its value in red with full alpha, as a GPU fills in the missing
    // channels.
    case TexelFormat::R8: return {kUnit[t.texels[i]], 0, 0, 1};
    case TexelFormat::Rgba8: return texel_at<TexelFormat::Rgba8>(t.texels + i * 4);
    case TexelFormat::Rgba8Srgb: return texel_at<TexelFormat::Rgba8Srgb>(t.texels + i * 4);
    case TexelFormat::Bgra8: return texel_at<TexelFormat::Bgra8>(t.texels + i * 4);
    case TexelFormat::Bgra8Srgb: return texel_at<TexelFormat::Bgra8Srgb>(t.texels + i * 4);
  }
  return {0, 0, 0, 0};
}

/// The bilinear filter's mix of the texels a (upper left), b, c and d
/// (lower right) by the weights across and down.
[[gnu::always_inline]] inline Vec4 filtered(const Vec4& a, const Vec4& b, const Vec4& c, const Vec4& d, float wu,
                                            float wv) {
  // Mixes across on both rows, then down. With a = 0 and b, c, d = 1, `wu` 0.25 and `wv` 0.5, the
  // top is 0.25, the bottom 1 and the result 0.625.
  Vec4 out{};
  for (int k = 0; k < 4; ++k) {
    const float top = a[k] + wu * (b[k] - a[k]), bottom = c[k] + wu * (d[k] - c[k]);
    out[k] = top + wv * (bottom - top);
  }
  return out;
}

/// Blends the clamped colour `s` into the pixel at `p`.
[[gnu::always_inline]] inline void blend_over(const Target& target, std::uint8_t* p, const Vec4& s, Blend mode) {
  const int ri = target.bgra ? 2 : 0, bi = target.bgra ? 0 : 2;
  const float keep = 1 - s[3];
  // A straight colour is multiplied by its alpha here; a premultiplied one already is. Straight
  // red {1, 0, 0, 0.5} and premultiplied {0.5, 0, 0, 0.5} therefore blend alike.
  const float scale = mode == Blend::StraightAlpha ? s[3] : 1.0f;
  const int index[3] = {ri, 1, bi};
  // The stored bytes are decoded, mixed in linear light and encoded again. The clamp is needed
  // because a premultiplied colour may be larger than its alpha, which takes the sum over 1.
  if (target.srgb) {
    const auto& d = kDecode;
    const auto& e = kEncode;
    for (int k = 0; k < 3; ++k) {
      const float out = std::clamp(s[k] * scale + d[p[index[k]]] * keep, 0.0f, 1.0f);
      p[index[k]] = vantrel_image::srgb_encode_stepped(e, out);
    }
  } else {
    for (int k = 0; k < 3; ++k) p[index[k]] = unorm_byte(s[k] * scale + kUnit[p[index[k]]] * keep);
  }
  // Alpha has the same formula in both modes: it is not multiplied by itself and not sRGB encoded.
  p[3] = unorm_byte(s[3] + kUnit[p[3]] * keep);
}

}  // namespace

Tap tap_of(std::uint32_t size, const SamplerState& sampler, float u) {
  const float extent = static_cast<float>(size);
  const float tu = u * extent;
  // Beyond a texel past either edge both texels are the edge's, whatever
  // the weight; kept there, the index stays an integer.
  const auto index = [&](float f) { return static_cast<std::int32_t>(std::fmax(-1.0f, std::fmin(f, extent))); };
  const auto clamp = [&](std::int32_t i) { return std::clamp(i, 0, static_cast<std::int32_t>(size) - 1); };
  // Nearest sampling gives one texel twice with weight 0, which `taps_sampled` answers with a
  // single read.
  if (!sampler.linear) {
    const std::int32_t i = clamp(index(std::floor(tu)));
    return {i, i, 0};
  }
  // Texel centres lie at halves, so the shift makes whole numbers fall on centres. With size 4,
  // `u` 0.375 gives 1.5 - 0.5 = 1: texel 1 with weight 0. `u` 0.5 gives 1.5: texels 1 and 2, half
  // each.
  const float fu = tu - 0.5f;
  const float iu = std::floor(fu);
  const std::int32_t i = index(iu);
  // The weight comes from the position before clamping. At `u` 0 the position is -0.5, and both
  // indices clamp to texel 0, so the weight of 0.5 mixes that texel with itself.
  return {clamp(i), clamp(i + 1), fu - iu};
}

namespace {

Vec4 taps_sampled(const TexelView& t, const Tap& across, const Tap& down) {
  // On a texel's centre the filter gives that texel, and the three others
  // need not be read (an image drawn texel for pixel samples only there).
  if (across.weight == 0 && down.weight == 0) return texel(t, across.first, down.first);
  return filtered(texel(t, across.first, down.first), texel(t, across.second, down.first),
                  texel(t, across.first, down.second), texel(t, across.second, down.second), across.weight,
                  down.weight);
}

}  // namespace

// Takes finished taps so that a caller can work out those of a column or row once and use them for
// many pixels. A texture with no texels gives transparent black.
Vec4 sample_taps(const TexelView& t, const Tap& across, const Tap& down) {
  if (!t.texels || t.width == 0 || t.height == 0) return {0, 0, 0, 0};
  return taps_sampled(t, across, down);
}

Vec4 sample(const TexelView& t, const SamplerState& sampler, float u, float v) {
  // Tested here as well as in `sample_taps`, because `tap_of` runs first and cannot clamp to a
  // size of 0.
  if (!t.texels || t.width == 0 || t.height == 0) return {0, 0, 0, 0};
  return sample_taps(t, tap_of(t.width, sampler, u), tap_of(t.height, sampler, v));
}

namespace {

Vec4 clamped(const Vec4& colour) {
  Vec4 s;
  for (int k = 0; k < 4; ++k) s[k] = std::clamp(colour[k], 0.0f, 1.0f);
  return s;
}

/// Whether blending `s` keeps every pixel as it is: nothing added and
/// nothing of the destination taken away (most texels around a figure).
bool leaves_alone(const Vec4& s, Blend mode) {
  // A premultiplied colour with alpha 0 can still add light, so its channels must be 0 too. A
  // straight one is multiplied by its alpha and adds nothing.
  return s[3] <= 0.0f && (mode == Blend::StraightAlpha || (s[0] <= 0.0f && s[1] <= 0.0f && s[2] <= 0.0f));
}

/// The bytes an opaque colour stores over any pixel, remembered for the
/// next pixel of the same colour.
const std::array<std::uint8_t, 4>& opaque_bytes(Target& target, const Vec4& s, Blend mode) {
  // With alpha 1 the destination's share is 0, so blending over a blank pixel gives the bytes for
  // any pixel. The mode need not be remembered, as both modes scale by 1 at that alpha. The byte
  // order and encoding must stay the same for as long as the target keeps these bytes.
  if (s != target.opaque_colour) {
    std::array<std::uint8_t, 4> bytes{0, 0, 0, 0};
    const Target one{bytes.data(), 1, 1, target.bgra, target.srgb};
    blend_over(one, bytes.data(), s, mode);
    target.opaque_colour = s;
    target.opaque_bytes = bytes;
  }
  return target.opaque_bytes;
}

/// `blend` into the pixel at `p`.
[[gnu::always_inline]] inline void blend_into(Target& target, std::uint8_t* p, const Vec4& colour, Blend mode) {
  // Clamping comes first: the two tests below and `blend_over` count on values from 0 to 1.
  const Vec4 s = clamped(colour);
  if (leaves_alone(s, mode)) return;
  if (s[3] >= 1.0f) {
    std::memcpy(p, opaque_bytes(target, s, mode).data(), 4);
    return;
  }
  blend_over(target, p, s, mode);
}

// Made once per format, so the format is chosen per row and not per texel. The taps are used as
// indices without clamping, so they must come from `tap_of` with this texture's width and height.
template <TexelFormat F>
void blend_sampled_row_of(Target& target, std::int32_t y, std::int32_t x0, const TexelView& texture,
                          std::span<const Tap> across, const Tap& down, const Vec4& tint, Blend mode) {
  const std::size_t stride = std::size_t{texture.width} * 4;
  const std::uint8_t* upper = texture.texels + static_cast<std::size_t>(down.first) * stride;
  const std::uint8_t* lower = texture.texels + static_cast<std::size_t>(down.second) * stride;
  // `across[i]` belongs to the pixel at `x0 + i`, so the whole run must fit in the target's row.
  std::uint8_t* pixels = target.pixels + (static_cast<std::size_t>(y) * target.width + static_cast<std::size_t>(x0)) * 4;
  for (std::size_t i = 0; i < across.size(); ++i) {
    const Tap& a = across[i];
    const std::uint8_t* p00 = upper + static_cast<std::size_t>(a.first) * 4;
    const std::uint8_t* p10 = upper + static_cast<std::size_t>(a.second) * 4;
    const std::uint8_t* p01 = lower + static_cast<std::size_t>(a.first) * 4;
    const std::uint8_t* p11 = lower + static_cast<std::size_t>(a.second) * 4;
    // Copied into integers so that all sixteen bytes are tested in one comparison, whatever the
    // alignment of the texels.
    std::uint32_t b00, b10, b01, b11;
    std::memcpy(&b00, p00, 4);
    std::memcpy(&b10, p10, 4);
    std::memcpy(&b01, p01, 4);
    std::memcpy(&b11, p11, 4);
    // Most pixels of a figure's layer sample only clear texels.
    if ((b00 | b10 | b01 | b11) == 0) continue;
    // As taps_sampled reads them.
    const Vec4 s = a.weight == 0 && down.weight == 0
                       ? texel_at<F>(p00)
                       : filtered(texel_at<F>(p00), texel_at<F>(p10), texel_at<F>(p01), texel_at<F>(p11), a.weight,
                                  down.weight);
    // The sample can be clear although a neighbour is not: with both weights 0 only the first
    // texel counts.
    if (s[0] == 0.0f && s[1] == 0.0f && s[2] == 0.0f && s[3] == 0.0f) continue;
    const Vec4 tinted{s[0] * tint[0], s[1] * tint[1], s[2] * tint[2], s[3] * tint[3]};
    blend_into(target, pixels + i * 4, output_premultiplied(target, tinted), mode);
  }
}

}  // namespace

void blend(Target& target, std::int32_t x, std::int32_t y, const Vec4& colour, Blend mode) {
  blend_into(target, target.pixels + (static_cast<std::size_t>(y) * target.width + static_cast<std::size_t>(x)) * 4,
             colour, mode);
}

// Both ends are drawn: from 3 to 5 is three pixels. The colour is clamped and sorted into its case
// once for the run, with the same results as `blend` on each pixel.
void blend_run(Target& target, std::int32_t y, std::int32_t from, std::int32_t to, const Vec4& colour, Blend mode) {
  if (from > to) return;
  std::uint8_t* p = target.pixels + (static_cast<std::size_t>(y) * target.width + static_cast<std::size_t>(from)) * 4;
  const Vec4 s = clamped(colour);
  if (leaves_alone(s, mode)) return;
  if (s[3] >= 1.0f) {
    const auto& bytes = opaque_bytes(target, s, mode);
    for (std::int32_t x = from; x <= to; ++x, p += 4) std::memcpy(p, bytes.data(), 4);
    return;
  }
  for (std::int32_t x = from; x <= to; ++x, p += 4) blend_over(target, p, s, mode);
}

void blend_sampled_row(Target& target, std::int32_t y, std::int32_t x0, const TexelView& texture,
                       std::span<const Tap> across, const Tap& down, const Vec4& tint, Blend mode) {
  if (!texture.texels || texture.width == 0 || texture.height == 0) return;
  // The format travels as a type, so the lambda can pass it on as a template argument. `R8` is
  // turned away below because the row code reads four bytes per texel.
  const auto row = [&](auto format) {
    blend_sampled_row_of<decltype(format)::value>(target, y, x0, texture, across, down, tint, mode);
  };
  using F = TexelFormat;
  switch (texture.format) {
    case F::R8: return;
    case F::Rgba8: return row(std::integral_constant<F, F::Rgba8>{});
    case F::Rgba8Srgb: return row(std::integral_constant<F, F::Rgba8Srgb>{});
    case F::Bgra8: return row(std::integral_constant<F, F::Bgra8>{});
    case F::Bgra8Srgb: return row(std::integral_constant<F, F::Bgra8Srgb>{});
  }
}

// Clip space points up while rows count down, so y is flipped. In an 800 by 600 target, (-1, 1) is
// (0, 0) and (0, 0) is (400, 300).
Vec2 pixel_of(const Target& target, Vec2 ndc) {
  return {(ndc[0] + 1.0f) * 0.5f * static_cast<float>(target.width),
          (1.0f - ndc[1]) * 0.5f * static_cast<float>(target.height)};
}

namespace {
/// qim_srgb_encode, one channel.
float shader_srgb_encode(float c) { return vantrel_image::srgb_encode(std::clamp(c, 0.0f, 1.0f)); }
}  // namespace

Vec4 output_premultiplied(const Target& target, const Vec4& c) {
  // An sRGB target is encoded when `blend_over` stores it; doing it here too would encode twice.
  if (target.srgb) return c;
  const float alpha = std::clamp(c[3], 0.0f, 1.0f);
  if (alpha <= 0.0f) return {0, 0, 0, 0};
  // The curve applies to the colour without its alpha, so it is divided out and multiplied back.
  // At alpha 0.5, a channel of 0.25 is 0.5, encodes to about 0.735 and returns as about 0.368. The
  // test above keeps alpha 0 from the division.
  return {shader_srgb_encode(c[0] / alpha) * alpha, shader_srgb_encode(c[1] / alpha) * alpha,
          shader_srgb_encode(c[2] / alpha) * alpha, alpha};
}

Vec4 output_straight(const Target& target, const Vec4& c) {
  if (target.srgb) return c;
  // A straight colour is not multiplied by its alpha, so it is encoded as it is.
  return {shader_srgb_encode(c[0]), shader_srgb_encode(c[1]), shader_srgb_encode(c[2]), c[3]};
}

float smoothstep(float edge0, float edge1, float x) {
  // The edges must differ, since their distance is the divisor. From 0 to 1, x = 0.25 gives 0.0625
  // * 2.5 = 0.15625.
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

bool outside_bounds(const MeshTransform& transform, Vec2 p) {
  const Vec4& b = transform.viewport_bounds;
  // Points on the bounds themselves count as inside.
  return p[0] < b[0] || p[1] < b[1] || p[0] > b[2] || p[1] > b[3];
}

float rounded_rect_alpha(const MeshTransform& transform, Vec2 p, const Vec4& rect, const Vec4& radius, float mode) {
  if (outside_bounds(transform, p)) return 0.0f;
  // Here coverage is how much of the one-pixel square around `p` the rectangle overlaps, and the
  // radii are not read. It comes before the inside test because a pixel whose centre is outside
  // can be partly covered: with a left edge at 9.75, a centre at 9.5 gets 10 - 9.75 = 0.25 across.
  if (mode > 1.5f) {
    const float cx = std::clamp(std::min(p[0] + 0.5f, rect[2]) - std::max(p[0] - 0.5f, rect[0]), 0.0f, 1.0f);
    const float cy = std::clamp(std::min(p[1] + 0.5f, rect[3]) - std::max(p[1] - 0.5f, rect[1]), 0.0f, 1.0f);
    return cx * cy;
  }
  if (p[0] < rect[0] || p[0] > rect[2] || p[1] < rect[1] || p[1] > rect[3]) return 0.0f;
  float edge = 1.0f;
  // Fades over the first pixel inside the nearest side: a centre half a pixel in gets 0.5. In the
  // lowest mode straight sides stay hard at 1.
  if (mode > 0.5f)
    edge = smoothstep(0.0f, 1.0f, std::min(std::min(p[0] - rect[0], rect[2] - p[0]), std::min(p[1] - rect[1], rect[3] - p[1])));
  float r = 0.0f;
  Vec2 centre{};
  // Radii run from upper left clockwise. A point in no corner square has just the edge's value,
  // and a radius of 0 matches no point, as those outside have already returned.
  if (p[0] < rect[0] + radius[0] && p[1] < rect[1] + radius[0]) {
    r = radius[0];
    centre = {rect[0] + r, rect[1] + r};
  } else if (p[0] > rect[2] - radius[1] && p[1] < rect[1] + radius[1]) {
    r = radius[1];
    centre = {rect[2] - r, rect[1] + r};
  } else if (p[0] > rect[2] - radius[2] && p[1] > rect[3] - radius[2]) {
    r = radius[2];
    centre = {rect[2] - r, rect[3] - r};
  } else if (p[0] < rect[0] + radius[3] && p[1] > rect[3] - radius[3]) {
    r = radius[3];
    centre = {rect[0] + r, rect[3] - r};
  } else {
    return edge;
  }
  // Fades over the last pixel of the radius: with r = 8, a distance of 7 gives 1, 7.5 gives 0.5
  // and 8 gives 0. The smaller of the two values is taken so that a pixel near both a side and the
  // curve is not faded twice.
  const float corner = 1.0f - smoothstep(r - 1.0f, r, std::hypot(p[0] - centre[0], p[1] - centre[1]));
  return std::min(edge, corner);
}

}  // namespace qim::vantrel_renderer::soft
