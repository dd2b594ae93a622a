/*
 * Picks a decoder from the leading bytes of an encoded image and holds the size arithmetic the
 * decoders share. decode_any guesses the format, applies the format restriction and only then
 * hands the bytes to a decoder, which calls the check functions before it allocates pixels. Byte
 * counts saturate instead of wrapping, so an absurd size from a header is still compared as a huge
 * number.
 */
#include "vantrel_image_colour/decoders.h"

#include <algorithm>

namespace qim::vantrel_image_colour {

Error format_error(ImageFormat format, const std::string& detail) {
  return Error("Format error decoding " + std::string(image_format_name(format)) + ": " + detail);
}

// A product that would wrap becomes UINT64_MAX, so nested calls stay at the ceiling; a zero size
// gives 0 and avoids the division.
std::uint64_t bytes_for(std::uint64_t count, std::uint64_t size) {
  if (size && count > UINT64_MAX / size) return UINT64_MAX;
  return count * size;
}

Result<void> check_decode_need(ImageFormat format, std::uint64_t width, std::uint64_t height,
                               std::uint64_t peak_bytes, const DecodeLimits& limits) {
  // A zero max_side or max_pixels means no such limit, whereas max_alloc below is compared as it
  // stands.
  const bool too_wide = limits.max_side && (width > limits.max_side || height > limits.max_side);
  if (too_wide || (limits.max_pixels && bytes_for(width, height) > limits.max_pixels))
    return fail("The " + std::string(image_format_name(format)) + " image is too large to decode (" +
                std::to_string(width) + "x" + std::to_string(height) + ")");
  if (peak_bytes > limits.max_alloc) return fail("Memory limit exceeded");
  return {};
}

Result<void> check_decode_size(ImageFormat format, std::uint64_t width, std::uint64_t height,
                               std::uint64_t bytes_per_pixel, const DecodeLimits& limits) {
  return check_decode_need(format, width, height, bytes_for(bytes_for(width, height), bytes_per_pixel), limits);
}

// For 100x100, an embedded profile costs 80,000 bytes; without one, Rgb8 costs 40,000 and Rgba8
// nothing.
std::uint64_t conversion_bytes(std::uint64_t width, std::uint64_t height, SampleLayout layout, Profile profile) {
  const std::uint64_t rgba = bytes_for(bytes_for(width, height), 4);
  // A profile's transform reads an RGBA8 (or smaller grey) copy and writes
  // another; without one only a picture in another layout is copied.
  if (profile == Profile::Embedded) return bytes_for(rgba, 2);
  return layout == SampleLayout::Rgba8 ? 0 : rgba;
}

Result<void> check_picture_need(ImageFormat format, std::uint64_t width, std::uint64_t height, SampleLayout layout,
                                Profile profile, std::uint64_t working_bytes, const DecodeLimits& limits) {
  const std::uint64_t picture = bytes_for(height, bytes_for(width, std::uint64_t(channel_count(layout)) *
                                                                     bytes_per_sample(layout)));
  // Picture, conversion and working memory are summed as if all were held at once. 100x100 Rgb8
  // with a profile and no working bytes needs 30,000 + 80,000 = 110,000.
  std::uint64_t peak = picture;
  for (std::uint64_t more : {conversion_bytes(width, height, layout, profile), working_bytes})
    peak = more > UINT64_MAX - peak ? UINT64_MAX : peak + more;
  return check_decode_need(format, width, height, peak, limits);
}

PictureRect clamp_crop(const PictureRect& crop, std::uint32_t width, std::uint32_t height) {
  // Must come first: width - 1 below would wrap for an empty picture.
  if (width == 0 || height == 0) return {};
  PictureRect r;
  r.x = std::min(crop.x, width - 1);
  r.y = std::min(crop.y, height - 1);
  // In a 100-wide picture, x 90 with width 50 gives 10 columns, and x 150 is pulled back to 99
  // with one column. A crop outside the picture or of zero size therefore still yields at least
  // one pixel.
  r.width = std::max(std::min(crop.width, width - r.x), 1u);
  r.height = std::max(std::min(crop.height, height - r.y), 1u);
  return r;
}

namespace {

// Only the JPEG decoder receives the view; the other formats ignore it, so callers must use the
// size and offset that come back.
Result<DecodeOutput> decode_format(ImageFormat format, Bytes bytes, const DecodeLimits& limits,
                                   const DecodeView& view) {
  switch (format) {
    case ImageFormat::Png: return decode_png(bytes, limits);
    case ImageFormat::Jpeg: return decode_jpeg(bytes, limits, view);
    case ImageFormat::Gif: return decode_gif(bytes, limits);
    case ImageFormat::WebP: return decode_webp(bytes, limits);
    case ImageFormat::Tiff: return decode_tiff(bytes, limits);
    case ImageFormat::Bmp: return decode_bmp(bytes, limits);
    case ImageFormat::Ico: return decode_ico(bytes, limits);
    case ImageFormat::Hdr: return decode_hdr(bytes, limits);
    case ImageFormat::Pnm: return decode_pnm(bytes, limits);
    case ImageFormat::Farbfeld: return decode_farbfeld(bytes, limits);
    case ImageFormat::Qoi: return decode_qoi(bytes, limits);
    case ImageFormat::Dds:
    case ImageFormat::OpenExr:
    case ImageFormat::Avif:
    case ImageFormat::Unknown: break;  // recognised, but no decoder is built in for it here
  }
  return fail("The image format " + std::string(image_format_name(format)) + " is not supported");
}

}  // namespace

Result<DecodeOutput> decode_any(Bytes bytes, const DecodeLimits& limits, const DecodeView& view) {
  const ImageFormat format = guess_image_format(bytes);
  if (format == ImageFormat::Unknown) return fail("The image format could not be determined");
  const bool common = format == ImageFormat::Png || format == ImageFormat::Jpeg || format == ImageFormat::Gif ||
                      format == ImageFormat::WebP;
  if (limits.common_formats_only && !common)
    return fail("The image format " + std::string(image_format_name(format)) + " is not accepted from the network");
  auto out = decode_format(format, bytes, limits, view);
  // A decoder that leaves both full sizes at zero has returned the whole picture. JPEG sets them
  // itself, since its picture may be a crop or a reduction.
  if (out && out->full_width == 0 && out->full_height == 0) {
    out->full_width = out->picture.width;
    out->full_height = out->picture.height;
  }
  return out;
}

}  // namespace qim::vantrel_image_colour
