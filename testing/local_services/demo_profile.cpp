/*
 * Draws PNG pictures in memory and fills the demo account's profile with them. demo_png is also
 * what the other seeds use for their people's pictures.
 */
#include "testing/local_services/demo_profile.h"

#include <cstdint>
#include <vector>

#include "vantrel_image_processing/image_encode.h"

namespace tavik::testing {

std::string demo_png(int width, int height, unsigned top, unsigned bottom) {
  // Widening the width first keeps the product from being computed in int.
  std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    // The last row reaches exactly 1; a single row takes the top colour, which avoids dividing by
    // zero.
    const float t = height > 1 ? float(y) / float(height - 1) : 0.0f;
    for (int x = 0; x < width; ++x) {
      auto* px = &rgba[(std::size_t(y) * width + x) * 4];
      for (int c = 0; c < 3; ++c) {
        const float a = float((top >> (16 - 8 * c)) & 0xFF), b = float((bottom >> (16 - 8 * c)) & 0xFF);
        // Adding 0.5 rounds to nearest, as the cast cuts off. Red from 0x1F to 0x7F over three
        // rows gives 31, 79 and 127.
        px[c] = std::uint8_t(a + (b - a) * t + 0.5f);
      }
      px[3] = 255;
    }
  }
  auto png = qim::vantrel_image_processing::encode_png(rgba, std::uint32_t(width), std::uint32_t(height));
  // A failed encoding gives an empty string, not an error.
  return png ? std::string(png->begin(), png->end()) : std::string();
}

FakeOwnProfile demo_profile(const std::string& handle, const std::string& display_name) {
  FakeOwnProfile p;
  p.handle = handle;
  p.display_name = display_name;
  p.headline = "Planner of quiet weeks";
  p.public_email = "dana@tavik.cal";
  p.telephone = "+49 30 1234567";
  p.website = "https://tavik.cal/dana";
  p.description = "Keeps a calendar for the team and a habit of morning walks.";
  p.extra_text = "";
  p.picture = demo_png(256, 256, 0xE0672F, 0xE0672F);  // a warm orange square
  p.banner = demo_png(1024, 256, 0x1F4E79, 0x7FB3D5);  // a blue sky
  p.banner_anchor_x = "0.5";
  p.banner_anchor_y = "0.25";
  return p;
}

}  // namespace tavik::testing
