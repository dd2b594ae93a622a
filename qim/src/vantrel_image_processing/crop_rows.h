#pragma once
// Rows of a rectangle of a decoded picture as straight RGBA8, read one at a
// time so a crop never needs the whole picture converted first.

#include <cstdint>
#include <vector>

#include "vantrel_image_colour/decoded_picture.h"

namespace qim::vantrel_image_processing {

class CropRows {
 public:
  /// The rectangle starts at (left, top) of `picture`, is `width` wide and
  /// lies inside it; the picture must outlive this reader.
  CropRows(const vantrel_image_colour::DecodedPicture& picture, std::uint32_t left, std::uint32_t top,
           std::uint32_t width);

  /// Writes row `row` of the rectangle (width x 4 bytes) to `out`.
  void read(std::uint32_t row, std::uint8_t* out) const;

 private:
  const vantrel_image_colour::DecodedPicture& picture_;
  std::uint32_t left_, top_, width_;
  // Pictures of more than 8 bits a sample are converted whole, once.
  std::vector<std::uint8_t> converted_;
};

}  // namespace qim::vantrel_image_processing
