#pragma once
// Gives an encoded JPEG an EXIF orientation, as cameras write it.

#include <cstdint>
#include <vector>

namespace qim::vantrel_image_processing {

/// `jpeg` with an APP1 block holding only the orientation tag (1-8) after
/// its start marker.
inline std::vector<std::uint8_t> with_exif_orientation(const std::vector<std::uint8_t>& jpeg, int orientation) {
  const std::uint8_t block[] = {0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,
                                1,    0,    0x12, 0x01, 3, 0, 1, 0, 0, 0, std::uint8_t(orientation), 0, 0, 0, 0, 0,
                                0,    0};
  std::vector<std::uint8_t> out;
  out.reserve(jpeg.size() + sizeof block);
  out.insert(out.end(), jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), std::begin(block), std::end(block));
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

}  // namespace qim::vantrel_image_processing
