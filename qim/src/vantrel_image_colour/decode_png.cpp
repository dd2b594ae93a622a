#include <csetjmp>
#include <algorithm>
#include <cstring>
#include <string>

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

std::uint32_t be32(Bytes bytes, std::size_t at) {
  return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
         bytes[at + 3];
}

/// Deflate packs at most about 1,032 bytes into one: image data shorter than
/// the picture needs at that rate is truncated or forged, however it starts.
bool image_data_can_fill(Bytes bytes, std::uint64_t width, std::uint64_t height, unsigned bits_per_pixel) {
  std::uint64_t compressed = 0;
  for (std::size_t at = 8; at + 8 <= bytes.size();) {
    const std::uint64_t length = be32(bytes, at);
    if (std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0)
      compressed += std::min<std::uint64_t>(length, bytes.size() - at - 8);
    at += 12 + std::size_t(std::min<std::uint64_t>(length, bytes.size()));
  }
  const std::uint64_t raw = bytes_for(height, (bytes_for(width, bits_per_pixel) + 7) / 8 + 1);
  return raw <= bytes_for(compressed, 1032) + 1024;
}

unsigned ihdr_bits_per_pixel(std::uint8_t depth, std::uint8_t colour_type) {
  switch (colour_type) {
    case 0: case 3: return depth;
    case 2: return depth * 3u;
    case 4: return depth * 2u;
    case 6: return depth * 4u;
    default: return depth;
  }
}

/// What a decode keeps outside the frame libpng may jump back into.
struct PngDecode {
  Reader reader;
  DecodeOutput out;
  std::vector<png_bytep> rows;  // interlaced pictures only
  std::string refused;          // the limits' reason, when they refuse
};

/// The picture's layout after the expansions asked of libpng.
SampleLayout layout_for(int channels, bool wide) {
  switch (channels) {
    case 1: return wide ? SampleLayout::Grey16 : SampleLayout::Grey8;
    case 2: return wide ? SampleLayout::GreyAlpha16 : SampleLayout::GreyAlpha8;
    case 3: return wide ? SampleLayout::Rgb16 : SampleLayout::Rgb8;
    default: return wide ? SampleLayout::Rgba16 : SampleLayout::Rgba8;
  }
}

bool accept_need(png_structp png, png_infop info, SampleLayout layout, const DecodeLimits& limits, PngDecode& job) {
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  const Profile profile = png_get_valid(png, info, PNG_INFO_iCCP) ? Profile::Embedded : Profile::None;
  auto ok = check_picture_need(ImageFormat::Png, w, h, layout, profile,
                               interlaced ? bytes_for(h, sizeof(png_bytep)) : 0, limits);
  if (!ok) job.refused = ok.error().message;
  return bool(ok);
}

/// Runs libpng. Its errors longjmp back here, so this frame holds only
/// trivial objects; everything else lives in `job`.
bool run_libpng(const DecodeLimits& limits, PngDecode& job) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job.reader, error_fn, warning_fn);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &job.reader, read_fn);
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  const int depth = png_get_bit_depth(png, info);
  const int type = png_get_color_type(png, info);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_swap(png);  // native little-endian samples
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const SampleLayout layout = layout_for(png_get_channels(png, info), png_get_bit_depth(png, info) == 16);
  if (!accept_need(png, info, layout, limits, job)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_charp name = nullptr;
  int compression = 0;
  png_bytep profile = nullptr;
  png_uint_32 profile_len = 0;
  if (png_get_iCCP(png, info, &name, &compression, &profile, &profile_len) && profile)
    job.out.icc.assign(profile, profile + profile_len);
  if (passes > 1) {
    // Interlaced passes revisit every row, so the whole picture is needed at once.
    job.out.picture = make_picture(w, h, layout);
    const std::size_t stride = png_get_rowbytes(png, info);
    job.rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) job.rows[y] = job.out.picture.data.data() + std::size_t(y) * stride;
    png_read_image(png, job.rows.data());
  } else {
    job.out.picture = reserve_picture(w, h, layout);
    for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, append_row(job.out.picture), nullptr);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

Result<DecodeOutput> decode_png(Bytes bytes, const DecodeLimits& limits) {
  // The size sits in the first chunk: refuse oversized or bodiless pictures
  // before libpng reads (or allocates) anything more. Whatever its layout, a
  // picture ends as RGBA8, so 4 bytes a pixel is the least it can cost.
  if (bytes.size() >= 26 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
    const std::uint32_t w = be32(bytes, 16), h = be32(bytes, 20);
    if (auto ok = check_decode_size(ImageFormat::Png, w, h, 4, limits); !ok) return tl::unexpected(ok.error());
    if (!image_data_can_fill(bytes, w, h, ihdr_bits_per_pixel(bytes[24], bytes[25])))
      return tl::unexpected(format_error(ImageFormat::Png, "the image data is truncated"));
  }
  PngDecode job{Reader{bytes}};
  if (!run_libpng(limits, job))
    return tl::unexpected(job.refused.empty() ? format_error(ImageFormat::Png, job.reader.error) : Error(job.refused));
  return std::move(job.out);
}

}  // namespace qim::vantrel_image_colour
