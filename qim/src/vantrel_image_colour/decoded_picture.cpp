/*
 * Pixel storage shared by the decoders: buffer sizes, allocation, access to samples on a 0 to 1
 * scale, and conversion to 8-bit RGBA or grey with alpha. Samples are interleaved and rows packed
 * without padding, so channel c of pixel (x, y) is sample (y * width + x) * channels + c. Every
 * size and offset rests on channel_count and bytes_per_sample, so a new layout must be added to
 * both. A picture from make_picture is full-sized at once, while one from reserve_picture holds no
 * rows until append_row adds them.
 */
#include "vantrel_image_colour/decoded_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qim::vantrel_image_colour {

unsigned channel_count(SampleLayout l) {
  switch (l) {
    case SampleLayout::Grey8: case SampleLayout::Grey16: return 1;
    case SampleLayout::GreyAlpha8: case SampleLayout::GreyAlpha16: return 2;
    case SampleLayout::Rgb8: case SampleLayout::Rgb16: case SampleLayout::RgbF32: return 3;
    case SampleLayout::Rgba8: case SampleLayout::Rgba16: case SampleLayout::RgbaF32: return 4;
  }
  // Reached only by a value that is none of the enumerators above.
  return 4;
}

unsigned bytes_per_sample(SampleLayout l) {
  switch (l) {
    case SampleLayout::Grey8: case SampleLayout::GreyAlpha8: case SampleLayout::Rgb8: case SampleLayout::Rgba8: return 1;
    case SampleLayout::Grey16: case SampleLayout::GreyAlpha16: case SampleLayout::Rgb16: case SampleLayout::Rgba16: return 2;
    case SampleLayout::RgbF32: case SampleLayout::RgbaF32: return 4;
  }
  return 1;
}

bool has_alpha(SampleLayout l) { return channel_count(l) == 2 || channel_count(l) == 4; }

std::size_t row_bytes(std::uint32_t width, SampleLayout layout) {
  // Widened first, so the product is not worked out in 32 bits. A row of 100 Rgb16 pixels takes
  // 100 * 3 * 2 = 600 bytes.
  return std::size_t(width) * channel_count(layout) * bytes_per_sample(layout);
}

DecodedPicture make_picture(std::uint32_t width, std::uint32_t height, SampleLayout layout) {
  DecodedPicture p;
  p.width = width;
  p.height = height;
  p.layout = layout;
  // Zero-filled, so the memory of the whole picture is touched here.
  p.data.assign(row_bytes(width, layout) * height, 0);
  return p;
}

DecodedPicture reserve_picture(std::uint32_t width, std::uint32_t height, SampleLayout layout) {
  DecodedPicture p;
  p.width = width;
  p.height = height;
  p.layout = layout;
  // Sets capacity only: data stays empty and must not be indexed until append_row has grown it.
  p.data.reserve(row_bytes(width, layout) * height);
  return p;
}

// Adds one zeroed row and returns its start. Call it once per row, top to bottom; growing past the
// reserved height may move the buffer and leave earlier row pointers dangling.
std::uint8_t* append_row(DecodedPicture& picture) {
  const std::size_t at = picture.data.size();
  // Within the reserved capacity: no reallocation, only this row is touched.
  picture.data.resize(at + row_bytes(picture.width, picture.layout));
  return picture.data.data() + at;
}

// The index counts samples, not pixels or bytes. Wider samples are in native byte order and go
// through memcpy, as data is a plain byte buffer.
double DecodedPicture::sample(std::size_t i) const {
  switch (bytes_per_sample(layout)) {
    case 1: return data[i] / 255.0;
    case 2: {
      std::uint16_t v;
      std::memcpy(&v, &data[i * 2], 2);
      return v / 65535.0;
    }
    // Floats come back as stored, so they may lie outside 0 to 1.
    default: {
      float f;
      std::memcpy(&f, &data[i * 4], 4);
      return f;
    }
  }
}

// The inverse of sample: integer layouts round to nearest and clamp, floats are stored unclamped.
// At 8 bits, 0.5 becomes 127.5 and is stored as 128.
void DecodedPicture::set_sample(std::size_t i, double unit) {
  switch (bytes_per_sample(layout)) {
    case 1: data[i] = std::uint8_t(std::clamp(std::lround(unit * 255.0), 0L, 255L)); break;
    case 2: {
      const auto v = std::uint16_t(std::clamp(std::lround(unit * 65535.0), 0L, 65535L));
      std::memcpy(&data[i * 2], &v, 2);
      break;
    }
    default: {
      const float f = float(unit);
      std::memcpy(&data[i * 4], &f, 4);
    }
  }
}

namespace {

// The clamp matters for float pictures: 1.2 gives 306, which would wrap to 50 without it.
std::uint8_t to8(double unit) { return std::uint8_t(std::clamp(std::lround(unit * 255.0), 0L, 255L)); }

}  // namespace

// out needs room for count * 4 bytes and may be the same buffer as in. With ch 3 and two pixels,
// the second moves from bytes 3-5 to 4-7 before the first fills 0-3.
void bytes_to_rgba8(const std::uint8_t* in, unsigned ch, std::size_t count, std::uint8_t* out) {
  if (ch == 4) {
    if (in != out) std::copy_n(in, count * 4, out);
    return;
  }
  // Last pixel first: each pixel's four bytes land at or after its own
  // samples, so pixels can be spread within their own buffer.
  for (std::size_t x = count; x-- > 0;) {
    const std::uint8_t* p = in + x * ch;
    std::uint8_t* o = out + x * 4;
    if (ch == 3) {
      const std::uint8_t r = p[0], g = p[1], b = p[2];
      o[0] = r, o[1] = g, o[2] = b, o[3] = 255;
    } else {
      // Both are read before any write: in place, the first pixel's o[1] is also its alpha, p[1].
      const std::uint8_t grey = p[0], alpha = ch == 2 ? p[1] : 255;
      o[0] = o[1] = o[2] = grey, o[3] = alpha;
    }
  }
}

// For a picture being given up: an RGBA8 buffer is handed over without a copy. For other layouts
// the cast selects the copying overload below.
std::vector<std::uint8_t> DecodedPicture::to_rgba8() && {
  if (layout == SampleLayout::Rgba8) return std::move(data);
  return static_cast<const DecodedPicture&>(*this).to_rgba8();
}

std::vector<std::uint8_t> DecodedPicture::to_rgba8() const& {
  if (layout == SampleLayout::Rgba8) return data;
  const std::size_t n = std::size_t(width) * height;
  const unsigned ch = channel_count(layout);
  std::vector<std::uint8_t> out(n * 4);
  if (bytes_per_sample(layout) == 1) {
    // Bytes convert to themselves: copy them without the round trip.
    bytes_to_rgba8(data.data(), ch, n, out.data());
    return out;
  }
  // Only 16-bit and float layouts get here, each sample passing through the unit scale: 32768
  // becomes 0.50001 and then 128.
  for (std::size_t p = 0; p < n; ++p) {
    const std::size_t s = p * ch;
    std::uint8_t* o = &out[p * 4];
    switch (ch) {
      case 1: o[0] = o[1] = o[2] = to8(sample(s)); o[3] = 255; break;
      case 2: o[0] = o[1] = o[2] = to8(sample(s)); o[3] = to8(sample(s + 1)); break;
      case 3: o[0] = to8(sample(s)); o[1] = to8(sample(s + 1)); o[2] = to8(sample(s + 2)); o[3] = 255; break;
      default:
        for (int c = 0; c < 4; ++c) o[c] = to8(sample(s + c));
    }
  }
  return out;
}

std::vector<std::uint8_t> DecodedPicture::to_grey_alpha8() const {
  const std::size_t n = std::size_t(width) * height;
  const unsigned ch = channel_count(layout);
  std::vector<std::uint8_t> out(n * 2);
  for (std::size_t p = 0; p < n; ++p) {
    const std::size_t s = p * ch;
    double grey, alpha = 1.0;
    if (ch <= 2) {
      grey = sample(s);
      if (ch == 2) alpha = sample(s + 1);
    } else {
      // The weights sum to 1, so white stays 255, while pure red gives 0.2126 * 255, or 54. They
      // apply to the stored values as they are, and alpha is kept apart, not multiplied in.
      grey = 0.2126 * sample(s) + 0.7152 * sample(s + 1) + 0.0722 * sample(s + 2);
      if (ch == 4) alpha = sample(s + 3);
    }
    out[p * 2] = to8(grey);
    out[p * 2 + 1] = to8(alpha);
  }
  return out;
}

}  // namespace qim::vantrel_image_colour
