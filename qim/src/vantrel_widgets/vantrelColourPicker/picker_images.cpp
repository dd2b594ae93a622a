/*
 * Computes the editor's pixels by turning positions into HSV values and appending the converted
 * colours as four bytes. The square and the hue bar sample pixel centres, while the saturation and
 * value bars run exactly from end to end. The square takes a rounded hue key, so that equal keys
 * give equal pixels.
 */
#include "vantrel_widgets/vantrelColourPicker/picker_images.h"

#include <algorithm>
#include <cmath>

#include "vantrel_widgets/vantrelColourPicker/vantrel_colour_picker.h"

namespace qim::vantrel_widgets::vantrel_colour_picker {
namespace {

void push(std::vector<std::uint8_t>& out, const RgbBytes& rgb) {
  out.insert(out.end(), {rgb[0], rgb[1], rgb[2], 255});
}

}  // namespace

std::uint32_t square_hue_key(float hue) {
  // Wraps around the circle: 359.8 degrees rounds to 720 and becomes 0, and -10 degrees gives -20,
  // which the next line lifts to 700.
  const long key = std::lround(static_cast<double>(hue) * 2.0) % 720;
  return static_cast<std::uint32_t>(key < 0 ? key + 720 : key);
}

std::vector<std::uint8_t> square_image_pixels(std::uint32_t hue_key) {
  std::vector<std::uint8_t> out;
  out.reserve(kSquarePixels * kSquarePixels * 4);
  const float hue = static_cast<float>(hue_key) / 2.0f;
  const auto n = static_cast<float>(kSquarePixels);
  for (std::uint32_t j = 0; j < kSquarePixels; ++j) {
    // Pixel centres: the top row has value 1 - 0.5/160 = 0.996875, so neither exact end is
    // sampled.
    const float value = std::max(1.0f - (static_cast<float>(j) + 0.5f) / n, 0.0f);
    for (std::uint32_t i = 0; i < kSquarePixels; ++i) {
      push(out, hsv_to_rgb(hue, std::min((static_cast<float>(i) + 0.5f) / n, 1.0f), value));
    }
  }
  return out;
}

std::vector<std::uint8_t> hue_bar_pixels() {
  std::vector<std::uint8_t> out;
  for (std::uint32_t k = 0; k < kBarPixels; ++k) {
    push(out, hsv_to_rgb(std::fmod((static_cast<float>(k) + 0.5f) / kBarPixels * 360.0f, 360.0f), 1.0f, 1.0f));
  }
  return out;
}

std::vector<std::uint8_t> saturation_bar_pixels(float hue, float value) {
  std::vector<std::uint8_t> out;
  for (std::uint32_t k = 0; k < kBarPixels; ++k) {
    // Dividing by 191 makes row 0 exactly 1 and row 191 exactly 0.
    push(out, hsv_to_rgb(hue, std::max(1.0f - static_cast<float>(k) / (kBarPixels - 1), 0.0f), value));
  }
  return out;
}

std::vector<std::uint8_t> value_bar_pixels(float hue, float saturation) {
  std::vector<std::uint8_t> out;
  const RgbBytes top = hsv_to_rgb(hue, saturation, 1.0f);
  for (std::uint32_t k = 0; k < kBarPixels; ++k) {
    const float scale = 1.0f - static_cast<float>(k) / (kBarPixels - 1);
    RgbBytes rgb{};
    // Scales the full-value colour: a channel of 200 at row 95 becomes 200 * 96/191, about 100.5,
    // stored as 101.
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<std::uint8_t>(std::lround(top[c] * scale));
    push(out, rgb);
  }
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_colour_picker
