/*
 * Serves rows of a rectangle as RGBA8 from one of two sources, fixed at construction: single-byte
 * samples are expanded row by row, wider ones come from a converted copy.
 */
#include "vantrel_image_processing/crop_rows.h"

#include <algorithm>

namespace qim::vantrel_image_processing {

using vantrel_image_colour::DecodedPicture;

CropRows::CropRows(const DecodedPicture& picture, std::uint32_t left, std::uint32_t top, std::uint32_t width)
    : picture_(picture), left_(left), top_(top), width_(width) {
  if (vantrel_image_colour::bytes_per_sample(picture.layout) != 1) converted_ = picture.to_rgba8();
}

void CropRows::read(std::uint32_t row, std::uint8_t* out) const {
  // Pixel index, not bytes: width 100, left 10, top 5 and row 2 give 710, byte 2840 of converted_.
  const std::size_t first = std::size_t(top_ + row) * picture_.width + left_;
  if (!converted_.empty()) {
    std::copy_n(&converted_[first * 4], std::size_t(width_) * 4, out);
    return;
  }
  // Bytes are already the values RGBA8 stores.
  const unsigned ch = vantrel_image_colour::channel_count(picture_.layout);
  vantrel_image_colour::bytes_to_rgba8(&picture_.data[first * ch], ch, width_, out);
}

}  // namespace qim::vantrel_image_processing
