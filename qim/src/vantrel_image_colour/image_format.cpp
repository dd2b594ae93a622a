/*
 * Tells image formats apart by their leading bytes, names them, and picks decode limits by where
 * the bytes came from. The signature tests run in order and the first match wins, with Unknown as
 * the result when none does.
 */
#include "vantrel_image_colour/image_format.h"

#include <cstring>

namespace qim::vantrel_image_colour {
namespace {

// The size is compared first, so input too short for the signature is a mismatch and memcmp stays
// inside the span.
bool starts(std::span<const std::uint8_t> b, std::size_t at, std::string_view sig) {
  return b.size() >= at + sig.size() && std::memcmp(b.data() + at, sig.data(), sig.size()) == 0;
}

}  // namespace

ImageFormat guess_image_format(std::span<const std::uint8_t> bytes) {
  const auto b = bytes.first(std::min<std::size_t>(bytes.size(), 16));
  if (starts(b, 0, "\x89PNG\r\n\x1a\n")) return ImageFormat::Png;
  if (starts(b, 0, "\xFF\xD8\xFF")) return ImageFormat::Jpeg;
  if (starts(b, 0, "GIF87a") || starts(b, 0, "GIF89a")) return ImageFormat::Gif;
  // RIFF also wraps other kinds of file, so the tag at offset 8 decides; the four bytes between
  // hold a length.
  if (starts(b, 0, "RIFF") && starts(b, 8, "WEBP")) return ImageFormat::WebP;
  // The length is spelled out because a view built from the bare literal would stop at its zero
  // byte.
  if (starts(b, 0, std::string_view("II*\0", 4)) || starts(b, 0, std::string_view("MM\0*", 4))) return ImageFormat::Tiff;
  if (starts(b, 0, "DDS ")) return ImageFormat::Dds;
  if (starts(b, 0, "BM")) return ImageFormat::Bmp;
  if (starts(b, 0, std::string_view("\0\0\1\0", 4))) return ImageFormat::Ico;
  if (starts(b, 0, "#?RADIANCE") || starts(b, 0, "#?RGBE")) return ImageFormat::Hdr;
  if (starts(b, 0, "\x76\x2F\x31\x01")) return ImageFormat::OpenExr;
  if (b.size() >= 2 && b[0] == 'P' && b[1] >= '1' && b[1] <= '7') return ImageFormat::Pnm;
  if (starts(b, 0, "farbfeld")) return ImageFormat::Farbfeld;
  if (starts(b, 0, "qoif")) return ImageFormat::Qoi;
  if (starts(b, 4, "ftypavif")) return ImageFormat::Avif;
  return ImageFormat::Unknown;
}

std::string_view image_format_name(ImageFormat f) {
  switch (f) {
    case ImageFormat::Png: return "Png";
    case ImageFormat::Jpeg: return "Jpeg";
    case ImageFormat::Gif: return "Gif";
    case ImageFormat::WebP: return "WebP";
    case ImageFormat::Tiff: return "Tiff";
    case ImageFormat::Dds: return "Dds";
    case ImageFormat::Bmp: return "Bmp";
    case ImageFormat::Ico: return "Ico";
    case ImageFormat::Hdr: return "Hdr";
    case ImageFormat::OpenExr: return "OpenExr";
    case ImageFormat::Pnm: return "Pnm";
    case ImageFormat::Farbfeld: return "Farbfeld";
    case ImageFormat::Qoi: return "Qoi";
    case ImageFormat::Avif: return "Avif";
    case ImageFormat::Unknown: return "Unknown";
  }
  return "Unknown";
}

DecodeLimits DecodeLimits::for_origin(ImageOrigin origin) {
  DecodeLimits l;
  // Local keeps the defaults. The two bounds catch different shapes: 20000 x 10 breaks only the
  // side bound, 9000 x 9000 only the pixel bound, with 81 million.
  if (origin == ImageOrigin::Network) {
    l.max_side = 16384;
    l.max_pixels = 64ull * 1000 * 1000;
    l.common_formats_only = true;
  }
  return l;
}

}  // namespace qim::vantrel_image_colour
