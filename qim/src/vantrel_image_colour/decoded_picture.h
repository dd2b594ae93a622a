#pragma once
// A decoded picture in the decoder's own sample layout, before any conversion
// to the program's RGBA8 images.

#include <cstdint>
#include <string_view>
#include <vector>

namespace qim::vantrel_image_colour {

enum class SampleLayout : std::uint8_t {
  Grey8, GreyAlpha8, Rgb8, Rgba8,
  Grey16, GreyAlpha16, Rgb16, Rgba16,
  RgbF32, RgbaF32,
};

unsigned channel_count(SampleLayout layout);
unsigned bytes_per_sample(SampleLayout layout);
bool has_alpha(SampleLayout layout);

struct DecodedPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  SampleLayout layout = SampleLayout::Rgba8;
  /// Rows top to bottom, no padding; 16-bit and float samples in native byte order.
  std::vector<std::uint8_t> data;

  /// Straight-alpha sRGB-encoded RGBA8 (16-bit samples keep their high byte
  /// rounded, floats are clamped and scaled).
  std::vector<std::uint8_t> to_rgba8() const&;
  /// The same, taking the samples over when they are RGBA8 already (no copy).
  std::vector<std::uint8_t> to_rgba8() &&;
  /// Grey with alpha, 8 bits; colour pictures are reduced by luma.
  std::vector<std::uint8_t> to_grey_alpha8() const;
  /// Sample `i` of the buffer as a value in 0..1.
  double sample(std::size_t i) const;
  void set_sample(std::size_t i, double unit);
};

/// Spreads `count` pixels of 1 (grey), 2 (grey, alpha), 3 (RGB) or 4 bytes
/// to RGBA8; `out` may be `in` (a buffer large enough for the result).
void bytes_to_rgba8(const std::uint8_t* in, unsigned channels, std::size_t count, std::uint8_t* out);

/// Bytes of one row.
std::size_t row_bytes(std::uint32_t width, SampleLayout layout);

/// A fresh picture of the given layout and size, zero filled.
DecodedPicture make_picture(std::uint32_t width, std::uint32_t height, SampleLayout layout);
/// A picture of the given size whose rows are appended as they are decoded:
/// the buffer is reserved, not filled, so a file that ends early never
/// touches the memory of rows it does not hold.
DecodedPicture reserve_picture(std::uint32_t width, std::uint32_t height, SampleLayout layout);
/// Appends one row (unset) to a reserved picture; returns its first byte.
std::uint8_t* append_row(DecodedPicture& picture);

}  // namespace qim::vantrel_image_colour
