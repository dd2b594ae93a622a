#include "vantrel_image_processing/resampling.h"

#include <algorithm>
#include <cmath>

namespace qim::vantrel_image_processing {
namespace {

using vantrel_image_colour::DecodedPicture;

struct Tap {
  std::uint32_t index;
  double weight;
};

/// For each output cell, the source cells it covers and by how much.
std::vector<std::vector<Tap>> area_taps(std::uint32_t src, std::uint32_t dst) {
  std::vector<std::vector<Tap>> taps(dst);
  const double ratio = double(src) / double(dst);
  for (std::uint32_t d = 0; d < dst; ++d) {
    const double lo = d * ratio, hi = (d + 1) * ratio;
    for (auto s = std::uint32_t(std::floor(lo)); s < src && double(s) < hi; ++s) {
      const double w = std::min(hi, double(s + 1)) - std::max(lo, double(s));
      if (w > 0) taps[d].push_back({s, w});
    }
  }
  return taps;
}

double sinc(double x) {
  if (x == 0) return 1;
  const double a = M_PI * x;
  return std::sin(a) / a;
}

double lanczos3(double x) { return std::fabs(x) < 3 ? sinc(x) * sinc(x / 3) : 0; }

std::vector<std::vector<Tap>> lanczos_taps(std::uint32_t src, std::uint32_t dst) {
  std::vector<std::vector<Tap>> taps(dst);
  const double ratio = double(src) / double(dst);
  const double scale = std::max(ratio, 1.0);
  const double support = 3.0 * scale;
  for (std::uint32_t d = 0; d < dst; ++d) {
    const double centre = (d + 0.5) * ratio;
    const auto lo = std::int64_t(std::max(0.0, std::floor(centre - support)));
    const auto hi = std::int64_t(std::min(double(src), std::ceil(centre + support)));
    double total = 0;
    for (std::int64_t s = lo; s < hi; ++s) {
      const double w = lanczos3((double(s) + 0.5 - centre) / scale);
      taps[d].push_back({std::uint32_t(s), w});
      total += w;
    }
    if (total != 0)
      for (auto& t : taps[d]) t.weight /= total;
  }
  return taps;
}

}  // namespace

DecodedPicture area_thumbnail(const DecodedPicture& in, std::uint32_t width, std::uint32_t height) {
  DecodedPicture out = vantrel_image_colour::make_picture(width, height, in.layout);
  if (in.width == 0 || in.height == 0) return out;
  const unsigned ch = vantrel_image_colour::channel_count(in.layout);
  const auto tx = area_taps(in.width, width), ty = area_taps(in.height, height);
  std::vector<double> acc(ch);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::fill(acc.begin(), acc.end(), 0.0);
      double total = 0;
      for (const Tap& vy : ty[y]) {
        for (const Tap& vx : tx[x]) {
          const double w = vx.weight * vy.weight;
          const std::size_t base = (std::size_t(vy.index) * in.width + vx.index) * ch;
          for (unsigned c = 0; c < ch; ++c) acc[c] += in.sample(base + c) * w;
          total += w;
        }
      }
      const std::size_t o = (std::size_t(y) * width + x) * ch;
      for (unsigned c = 0; c < ch; ++c) out.set_sample(o + c, total > 0 ? acc[c] / total : 0);
    }
  }
  return out;
}

std::vector<std::uint8_t> lanczos3_resize_rgba8(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                                std::uint32_t height, std::uint32_t new_width,
                                                std::uint32_t new_height) {
  const auto tx = lanczos_taps(width, new_width), ty = lanczos_taps(height, new_height);
  // Horizontal pass into floats, then vertical into bytes.
  std::vector<float> mid(std::size_t(new_width) * height * 4);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < new_width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (const Tap& t : tx[x]) {
        const std::uint8_t* px = &rgba[(std::size_t(y) * width + t.index) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += float(px[c] * t.weight);
      }
      std::copy(acc, acc + 4, &mid[(std::size_t(y) * new_width + x) * 4]);
    }
  std::vector<std::uint8_t> out(std::size_t(new_width) * new_height * 4);
  for (std::uint32_t y = 0; y < new_height; ++y)
    for (std::uint32_t x = 0; x < new_width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (const Tap& t : ty[y]) {
        const float* px = &mid[(std::size_t(t.index) * new_width + x) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += float(px[c] * t.weight);
      }
      for (int c = 0; c < 4; ++c)
        out[(std::size_t(y) * new_width + x) * 4 + c] = std::uint8_t(std::clamp(std::lround(acc[c]), 0L, 255L));
    }
  return out;
}

}  // namespace qim::vantrel_image_processing
