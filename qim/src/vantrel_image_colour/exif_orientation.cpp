/*
 * Moves stored pixels, rectangles and whole pictures to their upright places for the EXIF
 * orientations 2 to 8. All of it rests on one pixel mapping: a rectangle sends two opposite
 * corners through it, a picture each of its pixels, so the two agree.
 */
#include "vantrel_image_colour/exif_orientation.h"

#include <algorithm>
#include <cstring>

namespace qim::vantrel_image_colour {

// W and H are the stored size; for 5 to 8 the result lies in a picture H wide and W high. With W =
// 4, H = 2 and orientation 6, (0, 0) goes to (1, 0) and (3, 1) to (0, 3).
PixelPosition upright_of(std::uint32_t x, std::uint32_t y, std::uint32_t W, std::uint32_t H, int orientation) {
  switch (orientation) {
    case 2: return {W - 1 - x, y};
    case 3: return {W - 1 - x, H - 1 - y};
    case 4: return {x, H - 1 - y};
    case 5: return {y, x};
    case 6: return {H - 1 - y, x};
    case 7: return {H - 1 - y, W - 1 - x};
    case 8: return {y, W - 1 - x};
    default: return {x, y};
  }
}

int inverse_orientation(int orientation) { return orientation == 6 ? 8 : orientation == 8 ? 6 : orientation; }

PictureRect oriented_rect(const PictureRect& r, std::uint32_t W, std::uint32_t H, int orientation) {
  const PixelPosition a = upright_of(r.x, r.y, W, H, orientation);
  // The far corner is inclusive, so both sides of r must be at least 1.
  const PixelPosition b = upright_of(r.x + r.width - 1, r.y + r.height - 1, W, H, orientation);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) - std::min(a.x, b.x) + 1,
          std::max(a.y, b.y) - std::min(a.y, b.y) + 1};
}

DecodedPicture oriented_picture(const DecodedPicture& in, int orientation) {
  if (orientation <= 1 || orientation > 8) return in;
  const bool swap = orientation >= 5;
  const std::uint32_t W = in.width, H = in.height;
  DecodedPicture out = make_picture(swap ? H : W, swap ? W : H, in.layout);
  const std::size_t ch = channel_count(in.layout) * bytes_per_sample(in.layout);
  for (std::uint32_t y = 0; y < H; ++y) {
    for (std::uint32_t x = 0; x < W; ++x) {
      const PixelPosition o = upright_of(x, y, W, H, orientation);
      std::memcpy(&out.data[(std::size_t(o.y) * out.width + o.x) * ch], &in.data[(std::size_t(y) * W + x) * ch], ch);
    }
  }
  return out;
}

}  // namespace qim::vantrel_image_colour
