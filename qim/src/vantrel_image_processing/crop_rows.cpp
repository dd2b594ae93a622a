#include "vantrel_image_processing/crop_rows.h"

#include <algorithm>

namespace qim::vantrel_image_processing {

using vantrel_image_colour::DecodedPicture;

CropRows::CropRows(const DecodedPicture& picture, std::uint32_t left, std::uint32_t top, std::uint32_t width)
    : picture_(picture), left_(left), top_(top), width_(width) {
  if (vantrel_image_colour::bytes_per_sample(picture.layout) != 1) converted_ = picture.to_rgba8();
}

void CropRows::read(std::uint32_t row, std::uint8_t* out) const {
  const std::size_t first = std::size_t(top_ + row) * picture_.width + left_;
  if (!converted_.empty()) {
    std::copy_n(&converted_[first * 4], std::size_t(width_) * 4, out);
    return;
  }
  // Bytes are already the values RGBA8 stores.
  const unsigned ch = vantrel_image_colour::channel_count(picture_.layout);
  const std::uint8_t* in = &picture_.data[first * ch];
  switch (ch) {
    case 4: std::copy_n(in, std::size_t(width_) * 4, out); break;
    case 3:
      for (std::uint32_t x = 0; x < width_; ++x, in += 3, out += 4) out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 255;
      break;
    default:
      for (std::uint32_t x = 0; x < width_; ++x, in += ch, out += 4) {
        out[0] = out[1] = out[2] = in[0];
        out[3] = ch == 2 ? in[1] : 255;
      }
  }
}

}  // namespace qim::vantrel_image_processing
