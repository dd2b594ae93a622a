#pragma once
// Recognising an encoded image by its first bytes (never by a file name), and
// the limits every decode runs under.

#include <cstdint>
#include <span>
#include <string_view>

namespace qim::vantrel_image_colour {

enum class ImageFormat : std::uint8_t {
  Png, Jpeg, Gif, WebP, Tiff, Dds, Bmp, Ico, Hdr, OpenExr, Pnm, Farbfeld, Qoi, Avif, Unknown,
};

/// Looks at the first 16 bytes only.
ImageFormat guess_image_format(std::span<const std::uint8_t> bytes);
std::string_view image_format_name(ImageFormat format);

/// Where encoded bytes came from. Pictures from the network (peers' pictures
/// and banners) are untrusted: only the common photo formats are accepted and
/// header sizes are bounded before any large allocation.
enum class ImageOrigin : std::uint8_t { Local, Network };

struct DecodeLimits {
  std::uint64_t max_alloc = 536870912;  // 512 MiB for one decode
  std::uint32_t max_side = 0;           // 0: no bound
  std::uint64_t max_pixels = 0;         // 0: no bound
  bool common_formats_only = false;     // PNG, JPEG, WebP and GIF

  static DecodeLimits for_origin(ImageOrigin origin);
};

}  // namespace qim::vantrel_image_colour
