#include "vantrel_image_processing/crop_rows.h"

#include <algorithm>

namespace qim::vantrel_image_processing {

using vantrel_image_colour::DecodedPicture;

void bytes_to_rgba8(const std::uint8_t* in, unsigned ch, std::uint32_t width, std::uint8_t* out) {
  if (ch == 4) {
    if (in != out) std::copy_n(in, std::size_t(width) * 4, out);
    return;
  }
  // Last pixel first: each pixel's four bytes land at or after its own
  // samples, so a row can be spread within its own buffer.
  for (std::size_t x = width; x-- > 0;) {
    const std::uint8_t* p = in + x * ch;
    std::uint8_t* o = out + x * 4;
    if (ch == 3) {
      const std::uint8_t r = p[0], g = p[1], b = p[2];
      o[0] = r, o[1] = g, o[2] = b, o[3] = 255;
    } else {
      const std::uint8_t grey = p[0], alpha = ch == 2 ? p[1] : 255;
      o[0] = o[1] = o[2] = grey, o[3] = alpha;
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
