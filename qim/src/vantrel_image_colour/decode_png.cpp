#include <csetjmp>
#include <cstring>

#include <png.h>

#include "vantrel_image_colour/decoders.h"

namespace qim::vantrel_image_colour {
namespace {

struct Reader {
  Bytes bytes;
  std::size_t pos = 0;
  std::string error;
};

void read_fn(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  if (r->pos + n > r->bytes.size()) png_error(png, "unexpected end of data");
  std::memcpy(out, r->bytes.data() + r->pos, n);
  r->pos += n;
}

void error_fn(png_structp png, png_const_charp message) {
  auto* r = static_cast<Reader*>(png_get_error_ptr(png));
  r->error = message;
  png_longjmp(png, 1);
}

void warning_fn(png_structp, png_const_charp) {}

}  // namespace

Result<DecodeOutput> decode_png(Bytes bytes, const DecodeLimits& limits) {
  // The size sits in the first chunk: refuse oversized pictures before libpng
  // reads (or allocates) anything more.
  if (bytes.size() >= 26 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
    auto be32 = [&](std::size_t at) {
      return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
             bytes[at + 3];
    };
    if (auto ok = check_decode_size(ImageFormat::Png, be32(16), be32(20), 1, limits); !ok)
      return tl::unexpected(ok.error());
  }
  Reader reader{bytes};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, error_fn, warning_fn);
  png_infop info = png_create_info_struct(png);
  DecodeOutput out;
  std::vector<png_bytep> rows;
  // Everything libpng may jump over is declared before setjmp.
  Result<void> size_ok;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return tl::unexpected(format_error(ImageFormat::Png, reader.error));
  }
  png_set_read_fn(png, &reader, read_fn);
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  const int depth = png_get_bit_depth(png, info);
  const int type = png_get_color_type(png, info);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_swap(png);  // native little-endian samples
  png_read_update_info(png, info);
  const int channels = png_get_channels(png, info);
  const bool wide = png_get_bit_depth(png, info) == 16;
  size_ok = check_decode_size(ImageFormat::Png, w, h, std::uint64_t(channels) * (wide ? 2 : 1), limits);
  if (!size_ok) {
    png_destroy_read_struct(&png, &info, nullptr);
    return tl::unexpected(size_ok.error());
  }
  SampleLayout layout;
  switch (channels) {
    case 1: layout = wide ? SampleLayout::Grey16 : SampleLayout::Grey8; break;
    case 2: layout = wide ? SampleLayout::GreyAlpha16 : SampleLayout::GreyAlpha8; break;
    case 3: layout = wide ? SampleLayout::Rgb16 : SampleLayout::Rgb8; break;
    default: layout = wide ? SampleLayout::Rgba16 : SampleLayout::Rgba8;
  }
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 profile_len = 0;
  if (png_get_iCCP(png, info, &name, &compression, &profile, &profile_len) && profile)
    out.icc.assign(profile, profile + profile_len);
  out.picture = make_picture(w, h, layout);
  const std::size_t stride = png_get_rowbytes(png, info);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = out.picture.data.data() + std::size_t(y) * stride;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return out;
}

}  // namespace qim::vantrel_image_colour
