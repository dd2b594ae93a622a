/*
 * Turns a filter choice into a colour matrix, applies such a matrix to one colour, and converts
 * between 8-bit sRGB and linear values. A filter is 20 numbers, four rows of four channel weights
 * plus an offset; crop_filter_values selects them and crop_filter_matrix splits them into the form
 * crop_filter_apply takes.
 */
#include "vantrel_widgets/vantrelImageCropper/state/crop_filter.h"

#include <algorithm>
#include <cmath>

namespace qim::vantrel_widgets::vantrel_image_cropper {

namespace {

using Values = std::array<float, 20>;

// Three equal colour rows make red, green and blue come out the same; the last row passes alpha
// through.
constexpr Values grey_rows(float r, float g, float b, float offset) {
  return {r, g, b, 0, offset, r, g, b, 0, offset, r, g, b, 0, offset, 0, 0, 0, 1, 0};
}

// Indexed by filter tag, so the order has to match kNames. Entry 0 is the identity and serves as
// the fallback for unknown tags. Offsets are on the 0-255 scale.
constexpr std::array<Values, kPresetFilterCount> kPresets{{
    {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0},
    grey_rows(0.2126f, 0.7152f, 0.0722f, 0),
    {0.393f, 0.769f, 0.189f, 0, 0, 0.349f, 0.686f, 0.168f, 0, 0, 0.272f, 0.534f, 0.131f, 0, 0, 0, 0, 0, 1, 0},
    {1.08f, 0.02f, 0, 0, 4, 0, 1.02f, 0, 0, 1.5f, 0, 0, 0.92f, 0, -1.5f, 0, 0, 0, 1, 0},
    {0.92f, 0, 0, 0, -1, 0, 1.0f, 0.02f, 0, 1, 0, 0.02f, 1.1f, 0, 4.5f, 0, 0, 0, 1, 0},
    {0.82f, 0.08f, 0.05f, 0, 12, 0.05f, 0.82f, 0.06f, 0, 12, 0.05f, 0.08f, 0.82f, 0, 12, 0, 0, 0, 1, 0},
    {1.18f, -0.05f, -0.03f, 0, 0, -0.04f, 1.13f, -0.04f, 0, 0, -0.03f, -0.05f, 1.18f, 0, 0, 0, 0, 0, 1, 0},
    grey_rows(0.28f, 0.73f, 0.09f, -10),
    {1.3f, 0, 0, 0, -30, 0, 1.3f, 0, 0, -30, 0, 0, 1.3f, 0, -30, 0, 0, 0, 1, 0},
}};

constexpr std::array<std::string_view, 10> kNames{"Original", "Greyscale", "Sepia", "Warm",          "Cool",
                                                  "Fade",     "Vibrant",   "Noir",  "High Contrast", "Custom"};

}  // namespace

std::string_view crop_filter_name(std::uint32_t tag) { return tag < kNames.size() ? kNames[tag] : kNames[0]; }

std::array<float, 20> crop_filter_values(const CropFilter& filter) {
  if (filter.tag == kCustomFilterTag) return filter.custom;
  return filter.tag < kPresets.size() ? kPresets[filter.tag] : kPresets[0];
}

FilterMatrix crop_filter_matrix(const CropFilter& filter) {
  const auto v = crop_filter_values(filter);
  FilterMatrix m;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) m.coefficients[row][col] = v[row * 5 + col];
    // Colours run from 0 to 1, so an offset of 4 becomes 4 / 255, about 0.0157.
    m.offset[row] = v[row * 5 + 4] / 255.0f;
  }
  return m;
}

std::array<float, 4> crop_filter_apply(const std::array<float, 4>& colour, const FilterMatrix& matrix) {
  std::array<float, 4> out{};
  for (int row = 0; row < 4; ++row) {
    float sum = matrix.offset[row];
    for (int col = 0; col < 4; ++col) sum += matrix.coefficients[row][col] * colour[col];
    // Clamped only after the whole row is summed, so partial sums may leave the range. For weight
    // 1.3 and offset -30, input 0.5 gives 0.65 - 0.118 = 0.532, while 0 ends at 0.
    out[row] = std::clamp(sum, 0.0f, 1.0f);
  }
  return out;
}

float srgb8_to_linear(std::uint8_t value) {
  const float v = float(value) / 255.0f;
  // Value 10 is 0.0392 and takes the linear branch; 11 is 0.0431 and takes the power curve.
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

std::uint8_t linear_to_srgb8(float value) {
  // NaN would pass through clamp, and converting it to an integer is undefined, so it becomes 0
  // first. An input of 0.5 encodes to about 0.7354 and returns 188.
  float v = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
  v = v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
  v = std::clamp(v, 0.0f, 1.0f);
  return std::uint8_t(std::clamp(std::round(v * 255.0f), 0.0f, 255.0f));
}

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
