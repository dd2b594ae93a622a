#include "vantrel_image_processing/crop_rows.h"

#include <algorithm>

namespace qim::vantrel_image_processing {

using vantrel_image_colour::DecodedPicture;

void bytes_to_rgba8(const std::uint8_t* in, unsigned ch, std::uint32_t width, std::uint8_t* out) {
  switch (ch) {
    case 4: std::copy_n(in, std::size_t(width) * 4, out); break;
    case 3:
      for (std::uint32_t x = 0; x < width; ++x, in += 3, out += 4) out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 255;
      break;
    default:
      for (std::uint32_t x = 0; x < width; ++x, in += ch, out += 4) {
        out[0] = out[1] = out[2] = in[0];
        out[3] = ch == 2 ? in[1] : 255;
      }
  }
}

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
  bytes_to_rgba8(&picture_.data[first * ch], ch, width_, out);
}

}  // namespace qim::vantrel_image_processing
