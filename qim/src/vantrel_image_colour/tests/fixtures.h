#pragma once
// Encoded test pictures made on the fly with the codec libraries, so each
// test states the exact pixels and profile it feeds the decoder.

#include <cstdint>
#include <vector>

namespace qim::vantrel_image_colour::fixtures {

using Bytes = std::vector<std::uint8_t>;

/// PNG of `channels` (1-4) and `depth` (8 or 16) bits; samples big-endian
/// for 16 bits as PNG stores them; optional ICC profile.
Bytes png(std::uint32_t w, std::uint32_t h, int channels, int depth, const Bytes& samples, const Bytes& icc = {});
/// Baseline (or progressive) JPEG from RGB (3), grey (1) or CMYK (4) samples at high quality;
/// colour at full resolution unless `subsampled` (halved both ways, as cameras store it).
Bytes jpeg(std::uint32_t w, std::uint32_t h, int components, const Bytes& samples, const Bytes& icc = {},
           int exif_orientation = 0, bool progressive = false, bool subsampled = false);
/// RGB TIFF, 8 bits per sample, optional ICC profile.
Bytes tiff(std::uint32_t w, std::uint32_t h, const Bytes& rgb, const Bytes& icc = {});
/// RGBA TIFF, 8 bits per sample; the alpha is marked associated (the colour
/// samples are stored premultiplied) or unassociated (straight).
Bytes tiff_rgba(std::uint32_t w, std::uint32_t h, const Bytes& rgba, bool associated);
Bytes webp_lossless(std::uint32_t w, std::uint32_t h, const Bytes& rgba);
/// GIF with one frame; palette index 0 transparent when `transparent0`.
Bytes gif(std::uint32_t w, std::uint32_t h, const Bytes& indices, const Bytes& palette_rgb, bool transparent0);

Bytes srgb_profile();
Bytes grey_profile();
Bytes cmyk_profile();

}  // namespace qim::vantrel_image_colour::fixtures
