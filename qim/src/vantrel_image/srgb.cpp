#include "vantrel_image/srgb.h"

#include <algorithm>
#include <cmath>

namespace qim::vantrel_image {

float srgb_decode(float x) {
  if (x <= 0.04045f) return x / 12.92f;
  return std::pow((x + 0.055f) / 1.055f, 2.4f);
}

float srgb_encode(float p) {
  if (p <= 0.0031308f) return p * 12.92f;
  return 1.055f * std::pow(p, 0.41666666f) - 0.055f;
}

std::uint8_t unit_to_byte(float v) {
  // Converting a NaN to an integer is undefined; a colour that is not a
  // number (from a filter matrix with a NaN or infinite entry) stores as 0.
  if (std::isnan(v)) return 0;
  float r = std::round(v);  // std::round is half away from zero
  r = std::clamp(r, 0.0f, 255.0f);
  return static_cast<std::uint8_t>(r);
}

const std::array<float, 256>& srgb_decode_table() {
  static const auto table = [] {
    std::array<float, 256> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = srgb_decode(static_cast<float>(i) / 255.0f);
    return t;
  }();
  return table;
}

const std::array<std::uint8_t, kSrgbEncodeSteps + 1>& srgb_encode_table() {
  static const auto table = [] {
    std::array<std::uint8_t, kSrgbEncodeSteps + 1> t{};
    for (std::size_t i = 0; i <= kSrgbEncodeSteps; ++i)
      t[i] = unit_to_byte(srgb_encode(static_cast<float>(i) / kSrgbEncodeSteps) * 255.0f);
    return t;
  }();
  return table;
}

}  // namespace qim::vantrel_image
