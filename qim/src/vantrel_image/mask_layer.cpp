#include "vantrel_image/mask_layer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>

#include "vantrel_image/srgb.h"

namespace qim::vantrel_image {

void MaskLayer::reset(std::uint32_t width, std::uint32_t height) {
  if (width != m_width || height != m_height) {
    m_width = width;
    m_height = height;
    m_pixels.assign(std::size_t{width} * height * 4, 0.0f);
  } else {
    // Only what the last frame's quads reached needs clearing.
    for (std::uint32_t ty = 0; ty < tiles_y(); ++ty)
      for (std::uint32_t tx = 0; tx < tiles_x(); ++tx) {
        const auto box = tile_box(tx, ty);
        for (std::uint32_t y = box[1]; y < box[3]; ++y)
          std::fill_n(m_pixels.begin() + static_cast<std::ptrdiff_t>((std::size_t{y} * m_width + box[0]) * 4),
                      (box[2] - box[0]) * 4, 0.0f);
      }
  }
  m_blended = 0;
  m_tiles.assign(std::size_t{tiles_x()} * tiles_y(), TileReach{});
}

std::array<std::uint32_t, 4> MaskLayer::tile_box(std::uint32_t x, std::uint32_t y) const {
  const TileReach& r = m_tiles[std::size_t{y} * tiles_x() + x];
  if (r.right == 0) return {x * kTile, y * kTile, x * kTile, y * kTile};
  return {x * kTile + r.left, y * kTile + r.top, x * kTile + r.right, y * kTile + r.bottom};
}

const MaskLayer::InkBlocks& MaskLayer::ink_of(const RgbaImage& mask) {
  for (InkBlocks& known : m_ink)
    if (known.id == mask.id && mask.id != 0) {
      known.last_use = ++m_ink_clock;
      return known;
    }
  // A mask seldom seen replaces the one least recently used.
  if (m_ink.size() < kInkMasks) m_ink.emplace_back();
  InkBlocks& made = *std::min_element(m_ink.begin(), m_ink.end(),
                                      [](const InkBlocks& a, const InkBlocks& b) { return a.last_use < b.last_use; });
  made.id = mask.id;
  made.last_use = ++m_ink_clock;
  made.across = (mask.width + kInkBlock - 1) / kInkBlock;
  made.down = (mask.height + kInkBlock - 1) / kInkBlock;
  made.words = (made.across + 63) / 64;
  made.bits.assign(std::size_t{made.words} * made.down, 0);
  made.alpha.resize(std::size_t{mask.width} * mask.height);
  const std::uint8_t* px = mask.pixels->data();
  for (std::uint32_t y = 0; y < mask.height; ++y)
    for (std::uint32_t x = 0; x < mask.width; ++x) {
      const std::size_t at = std::size_t{y} * mask.width + x;
      made.alpha[at] = px[at * 4 + 3];
      if (made.alpha[at] != 0) {
        const std::uint32_t bx = x / kInkBlock;
        made.bits[std::size_t{y / kInkBlock} * made.words + bx / 64] |= std::uint64_t{1} << (bx % 64);
      }
    }
  return made;
}

void MaskLayer::draw(const RgbaImage& mask, const MaskQuad& q) {
  if (!mask.pixels || mask.width == 0 || mask.height == 0 ||
      mask.pixels->size() < std::size_t{mask.width} * mask.height * 4)
    return;
  if (!(q.tint[3] > 0)) return;
  const float ox = q.top_left[0], oy = q.top_left[1];
  const float ex = q.top_right[0] - ox, ey = q.top_right[1] - oy;  // along u
  const float fx = q.bottom_left[0] - ox, fy = q.bottom_left[1] - oy;  // along v
  const float det = ex * fy - ey * fx;
  if (!(std::fabs(det) > 1e-12f)) return;

  // Texel coordinates are affine in the pixel: tu = tu0 + s · su, with s
  // itself affine in x and y. Worked out once for the quad.
  const auto mw = static_cast<std::int32_t>(mask.width), mh = static_cast<std::int32_t>(mask.height);
  const float su = (q.uv[2] - q.uv[0]) * static_cast<float>(mw), tu0 = q.uv[0] * static_cast<float>(mw) - 0.5f;
  const float sv = (q.uv[3] - q.uv[1]) * static_cast<float>(mh), tv0 = q.uv[1] * static_cast<float>(mh) - 0.5f;
  // floor() by an offset truncation (a library call for every tap
  // otherwise), exact in double for any texel a quad can reach.
  constexpr double kBias = 1 << 24;
  const auto floor_of = [](float v) {
    return static_cast<std::int32_t>(static_cast<double>(v) + kBias) - static_cast<std::int32_t>(kBias);
  };
  const float u_lo = tu0 + std::min(0.0f, su), u_hi = tu0 + std::max(0.0f, su);
  const float v_lo = tv0 + std::min(0.0f, sv), v_hi = tv0 + std::max(0.0f, sv);
  constexpr float kReach = 1 << 22;  // texel coordinates beyond this are not sampled
  if (!(u_lo > -kReach && v_lo > -kReach && u_hi < kReach && v_hi < kReach)) return;
  // Whether every tap the quad takes lies inside the mask, so that none needs
  // its edge texel repeated.
  const bool inside = floor_of(u_lo) >= 0 && floor_of(v_lo) >= 0 && floor_of(u_hi) + 1 < mw && floor_of(v_hi) + 1 < mh;

  // The texels the quad's taps reach that hold coverage, by blocks: a
  // glyph's cell is mostly empty, and a pixel whose taps all miss the ink
  // would only blend nothing.
  const auto clamp_x = [&](std::int32_t x) { return std::clamp(x, 0, mw - 1); };
  const auto clamp_y = [&](std::int32_t y) { return std::clamp(y, 0, mh - 1); };
  const InkBlocks& ink = ink_of(mask);
  const std::int32_t bx0 = clamp_x(floor_of(u_lo)) / static_cast<std::int32_t>(kInkBlock);
  const std::int32_t bx1 = clamp_x(floor_of(u_hi) + 1) / static_cast<std::int32_t>(kInkBlock);
  const std::int32_t by0 = clamp_y(floor_of(v_lo)) / static_cast<std::int32_t>(kInkBlock);
  const std::int32_t by1 = clamp_y(floor_of(v_hi) + 1) / static_cast<std::int32_t>(kInkBlock);
  // The first and last inked block of each block row within [bx0, bx1],
  // a word of blocks at a time.
  std::int32_t first_block = std::numeric_limits<std::int32_t>::max(), last_block = -1, iy0 = mh, iy1 = -1;
  for (std::int32_t by = by0; by <= by1; ++by) {
    const std::uint64_t* row = ink.bits.data() + static_cast<std::size_t>(by) * ink.words;
    bool inked = false;
    for (std::int32_t w = bx0 / 64; w <= bx1 / 64; ++w) {
      std::uint64_t word = row[w];
      if (w == bx0 / 64) word &= ~std::uint64_t{0} << (bx0 % 64);
      if (w == bx1 / 64 && bx1 % 64 != 63) word &= (std::uint64_t{1} << (bx1 % 64 + 1)) - 1;
      if (word == 0) continue;
      inked = true;
      first_block = std::min(first_block, w * 64 + std::countr_zero(word));
      last_block = std::max(last_block, w * 64 + 63 - std::countl_zero(word));
    }
    if (inked) {
      iy0 = std::min(iy0, by * static_cast<std::int32_t>(kInkBlock));
      iy1 = std::max(iy1, (by + 1) * static_cast<std::int32_t>(kInkBlock) - 1);
    }
  }
  if (last_block < 0) return;
  const std::int32_t ix0 = first_block * static_cast<std::int32_t>(kInkBlock);
  const std::int32_t ix1 = (last_block + 1) * static_cast<std::int32_t>(kInkBlock) - 1;
  // A tap at tu reaches texels floor(tu) and the next, so only tu within
  // (ix0 - 1, ix1 + 1) can meet ink; at the mask's edges the repeated edge
  // texel reaches any distance.
  constexpr float kFar = 1e30f;
  const float ink_u_lo = ix0 <= 0 ? -kFar : static_cast<float>(ix0) - 1, ink_u_hi = ix1 >= mw - 1 ? kFar : static_cast<float>(ix1) + 1;
  const float ink_v_lo = iy0 <= 0 ? -kFar : static_cast<float>(iy0) - 1, ink_v_hi = iy1 >= mh - 1 ? kFar : static_cast<float>(iy1) + 1;
  // The same as a range of s (or t) within [0, 1].
  const auto param_range = [](float lo, float hi, float origin, float step) -> std::array<float, 2> {
    if (step == 0) return origin > lo && origin < hi ? std::array<float, 2>{0, 1} : std::array<float, 2>{1, 0};
    float a = (lo - origin) / step, b = (hi - origin) / step;
    if (a > b) std::swap(a, b);
    return {std::max(a, 0.0f), std::min(b, 1.0f)};
  };
  const auto s_range = param_range(ink_u_lo, ink_u_hi, tu0, su), t_range = param_range(ink_v_lo, ink_v_hi, tv0, sv);
  if (!(s_range[0] <= s_range[1] && t_range[0] <= t_range[1])) return;

  float xs[4], ys[4];
  for (int k = 0; k < 4; ++k) {
    const float sk = s_range[k & 1], tk = t_range[k >> 1];
    xs[k] = ox + sk * ex + tk * fx;
    ys[k] = oy + sk * ey + tk * fy;
  }
  // Kept within a pixel of the layer, so the pixel indices below stay small.
  const float W = static_cast<float>(m_width), H = static_cast<float>(m_height);
  const float lo_x = std::max({*std::min_element(xs, xs + 4), q.clip[0], -1.0f});
  const float hi_x = std::min({*std::max_element(xs, xs + 4), q.clip[2], W + 1});
  const float lo_y = std::max({*std::min_element(ys, ys + 4), q.clip[1], -1.0f});
  const float hi_y = std::min({*std::max_element(ys, ys + 4), q.clip[3], H + 1});
  if (!(lo_x <= hi_x && lo_y <= hi_y)) return;
  // Pixel i is drawn when its centre i + 0.5 lies in [lo, hi].
  const auto first = [&](float lo) { return std::int64_t{-floor_of(0.5f - lo)}; };  // ceil(lo - 0.5)
  const auto last = [&](float hi) { return std::int64_t{floor_of(hi - 0.5f)}; };
  const std::int64_t x0 = std::max<std::int64_t>(first(lo_x), 0);
  const std::int64_t x1 = std::min<std::int64_t>(last(hi_x), std::int64_t{m_width} - 1);
  const std::int64_t y0 = std::max<std::int64_t>(first(lo_y), 0);
  const std::int64_t y1 = std::min<std::int64_t>(last(hi_y), std::int64_t{m_height} - 1);
  if (x0 > x1 || y0 > y1) return;

  const std::uint8_t* alpha = ink.alpha.data();
  const float cov_scale = q.tint[3] / 255.0f;
  std::uint64_t blended = 0;
  const auto blend = [&](float* d, float m) {
    const float keep = 1 - m;
    d[0] = q.tint[0] * m + d[0] * keep;
    d[1] = q.tint[1] * m + d[1] * keep;
    d[2] = q.tint[2] * m + d[2] * keep;
    d[3] = m + d[3] * keep;
    ++blended;
  };
  if (ey == 0 && fx == 0) {
    // Upright: u follows x alone and v follows y alone, so each column's taps
    // and weights (and each row's) are worked out once, edge texels repeated.
    const auto taps = [&](std::vector<Tap>& out, std::int64_t from, std::int64_t to, float origin, float extent,
                          float t0, float step, std::int32_t size, std::size_t stride) {
      out.clear();
      for (std::int64_t i = from; i <= to; ++i) {
        const float f = (static_cast<float>(i) + 0.5f - origin) / extent;
        const float tc = t0 + f * step;
        const std::int32_t k = floor_of(tc);
        out.push_back({static_cast<std::size_t>(std::clamp(k, 0, size - 1)) * stride,
                       static_cast<std::size_t>(std::clamp(k + 1, 0, size - 1)) * stride, tc - static_cast<float>(k),
                       f >= 0 && f < 1});
      }
    };
    taps(m_columns, x0, x1, ox, ex, tu0, su, mw, 1);
    taps(m_rows, y0, y1, oy, fy, tv0, sv, mh, static_cast<std::size_t>(mw));
    for (std::int64_t y = y0; y <= y1; ++y) {
      const Tap& r = m_rows[static_cast<std::size_t>(y - y0)];
      if (!r.in) continue;
      const std::uint8_t* upper = alpha + r.first;
      const std::uint8_t* lower = alpha + r.second;
      float* row = m_pixels.data() + static_cast<std::size_t>(y) * m_width * 4;
      for (std::int64_t x = x0; x <= x1; ++x) {
        const Tap& c = m_columns[static_cast<std::size_t>(x - x0)];
        if (!c.in) continue;
        const std::uint8_t b00 = upper[c.first], b10 = upper[c.second], b01 = lower[c.first], b11 = lower[c.second];
        if ((b00 | b10 | b01 | b11) == 0) continue;  // most of a glyph's cell is empty
        const float a00 = b00, a10 = b10, a01 = b01, a11 = b11;
        const float top = a00 + c.weight * (a10 - a00), bottom = a01 + c.weight * (a11 - a01);
        const float m = (top + r.weight * (bottom - top)) * cov_scale;
        if (m > 0) blend(row + x * 4, m);
      }
    }
  } else {
    const float inv = 1.0f / det;
    const float ds_dx = fy * inv, dt_dx = -ey * inv;
    const auto blend_rows = [&](auto clamped) {
      const auto at = [&](std::int32_t x, std::int32_t y) {
        if constexpr (decltype(clamped)::value) {
          x = clamp_x(x);
          y = clamp_y(y);
        }
        return static_cast<float>(alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(mw) + static_cast<std::size_t>(x)]);
      };
      for (std::int64_t y = y0; y <= y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f - oy;
        const float s_row = -py * fx * inv, t_row = ex * py * inv;
        float* row = m_pixels.data() + static_cast<std::size_t>(y) * m_width * 4;
        for (std::int64_t x = x0; x <= x1; ++x) {
          const float px = static_cast<float>(x) + 0.5f - ox;
          const float s = s_row + px * ds_dx, t = t_row + px * dt_dx;
          if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
          const float tu = tu0 + s * su, tv = tv0 + t * sv;
          const std::int32_t iu = floor_of(tu), iv = floor_of(tv);
          const float wu = tu - static_cast<float>(iu), wv = tv - static_cast<float>(iv);
          const float a00 = at(iu, iv), a10 = at(iu + 1, iv), a01 = at(iu, iv + 1), a11 = at(iu + 1, iv + 1);
          const float top = a00 + wu * (a10 - a00), bottom = a01 + wu * (a11 - a01);
          const float m = (top + wv * (bottom - top)) * cov_scale;
          if (m > 0) blend(row + x * 4, m);
        }
      }
    };
    if (inside) blend_rows(std::false_type{});
    else blend_rows(std::true_type{});
  }
  m_blended += blended;
  if (blended == 0) return;
  // The quad's pixel box, as each tile it overlaps sees it.
  const auto px0 = static_cast<std::uint32_t>(x0), px1 = static_cast<std::uint32_t>(x1) + 1;
  const auto py0 = static_cast<std::uint32_t>(y0), py1 = static_cast<std::uint32_t>(y1) + 1;
  for (std::uint32_t ty = py0 / kTile; ty <= (py1 - 1) / kTile; ++ty)
    for (std::uint32_t tx = px0 / kTile; tx <= (px1 - 1) / kTile; ++tx) {
      TileReach& r = m_tiles[std::size_t{ty} * tiles_x() + tx];
      const auto l = static_cast<std::uint8_t>(std::max(px0, tx * kTile) - tx * kTile);
      const auto rt = static_cast<std::uint8_t>(std::min(px1, (tx + 1) * kTile) - tx * kTile);
      const auto t = static_cast<std::uint8_t>(std::max(py0, ty * kTile) - ty * kTile);
      const auto b = static_cast<std::uint8_t>(std::min(py1, (ty + 1) * kTile) - ty * kTile);
      if (r.right == 0) {
        r = {l, t, rt, b};
      } else {
        r = {std::min(r.left, l), std::min(r.top, t), std::max(r.right, rt), std::max(r.bottom, b)};
      }
    }
}

RgbaImage MaskLayer::image() {
  const std::size_t size = std::size_t{m_width} * m_height * 4;
  // A buffer no image holds any more, cleared where it held anything; a
  // few frames may be in flight to the renderer at once.
  constexpr std::size_t kKept = 4;
  Bytes* bytes = nullptr;
  for (Bytes& b : m_bytes)
    if (b.pixels.use_count() == 1 && b.pixels->size() == size) {
      // Pairs with the release of the last image that held it.
      std::atomic_thread_fence(std::memory_order_acquire);
      bytes = &b;
      for (const auto& box : b.written)
        for (std::uint32_t y = box[1]; y < box[3]; ++y)
          std::fill_n(b.pixels->begin() + static_cast<std::ptrdiff_t>((std::size_t{y} * m_width + box[0]) * 4),
                      (box[2] - box[0]) * 4, std::uint8_t{0});
      break;
    }
  if (!bytes) {
    std::erase_if(m_bytes, [&](const Bytes& b) { return b.pixels.use_count() == 1 && b.pixels->size() != size; });
    if (m_bytes.size() >= kKept) m_bytes.erase(m_bytes.begin());
    bytes = &m_bytes.emplace_back(Bytes{std::make_shared<std::vector<std::uint8_t>>(size, 0), {}});
  }
  bytes->written.clear();

  std::uint8_t* out = bytes->pixels->data();
  const auto& table = srgb_encode_table();
  const auto encode = [&](float linear) { return srgb_encode_stepped(table, linear); };
  // Only the tiles drawn in hold anything.
  for (std::uint32_t ty = 0; ty < tiles_y(); ++ty)
    for (std::uint32_t tx = 0; tx < tiles_x(); ++tx) {
      if (!tile_drawn(tx, ty)) continue;
      const auto box = tile_box(tx, ty);
      bytes->written.push_back(box);
      for (std::uint32_t y = box[1]; y < box[3]; ++y)
        for (std::uint32_t x = box[0]; x < box[2]; ++x) {
          const std::size_t i = (std::size_t{y} * m_width + x) * 4;
          const float* s = m_pixels.data() + i;
          if (!(s[3] > 0)) continue;
          std::uint8_t* d = out + i;
          d[0] = encode(s[0]);
          // Grey, as most sprites are, needs one look-up.
          d[1] = s[1] == s[0] ? d[0] : encode(s[1]);
          d[2] = s[2] == s[0] ? d[0] : encode(s[2]);
          d[3] = static_cast<std::uint8_t>(std::min(s[3], 1.0f) * 255.0f + 0.5f);
        }
    }
  // The size always matches the bytes, so this cannot fail.
  return *image_rgba8_shared(m_width, m_height, false, bytes->pixels);
}

}  // namespace qim::vantrel_image
